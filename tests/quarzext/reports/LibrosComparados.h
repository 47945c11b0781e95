#pragma once

#include "app/globals.h"
#include "core/Application.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "FilasDelLector.h"
#include "schema/GeneradorDeLibros.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <ostream>

// The books a report class's SQL is compared on with the text it had: the demo company, or
// generated books of three years (two closed with their stored balances, one open) with a
// voided document in the third period of the last two. `filas` gives every row of a class's
// SQL, or of another text in its place, through the report's own statement and arguments.
struct LibrosDeComparacion {
    const char* nombre;
    bool generados;
};

inline void PrintTo(const LibrosDeComparacion& l, std::ostream* os) { *os << l.nombre; }

class LibrosComparados : public ::testing::TestWithParam<LibrosDeComparacion> {
protected:
    void SetUp() override
    {
        conexion_ = std::make_unique<ConexionDePrueba>(GetParam().generados ? TestDatabase::Content::Schema
                                                                            : TestDatabase::Content::Demo);
        rt::Transaction& tr = *conexion_->transaction();
        if (GetParam().generados) {
            // Two closed years with their stored balances and an open one.
            qz::GeneradorDeLibros::Opciones o;
            o.nombre = QStringLiteral("Resumenes de Prueba, S.A.");
            o.ano_inicial = 2022;
            o.anos = 3;
            o.lineas = 1500;
            o.semilla = 5;
            o.puc = true;
            QString error;
            ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error)) << error.toStdString();
        }
        rt::Value nivel, ano;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {empresa_}), 0);
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables WHERE idf_empresa = ?"), {empresa_},
                                 {nivel}),
                  0);
        niveles_ = int(nivel.int_or(0));
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {empresa_}, {ano}),
                  0);
        ano_ = int(ano.int_or(0));
        // A voided document in the last year and one in the year before (its stored balances
        // then come off the list and the lines are read from the closing before).
        for (int a : {ano_, ano_ - 1}) {
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = "
                                                "(SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d "
                                                "WHERE d.idf_periodo_mensual = ? ORDER BY d.id_documento_contable)"),
                                 {periodo(a, 3)}),
                      0)
                << tr.sql_err_text().toStdString();
        }
        ASSERT_EQ(tr.commit(), 0);
        qz::gs_empresa = empresa_.to_string();
        qz::gs_usuario = QStringLiteral("admin");
    }

    QString periodo(int ano, int correlativo)
    {
        rt::Value id;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                      {empresa_, std::int32_t(ano * 100 + correlativo)}, {id}),
                  0);
        return id.to_string();
    }
    QString ano_fiscal(int ano)
    {
        rt::Value id;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                      {empresa_, ano}, {id}),
                  0);
        return id.to_string();
    }

    // A text kept beside the tests (the SQL a class had), or an empty one when it is missing.
    static QString texto_de_prueba(const char* archivo)
    {
        QFile f(QStringLiteral(":/pruebas/definiciones/") + QLatin1String(archivo));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    // Every row of the class's SQL (or of `otro`, in its place) through the report's own
    // statement and arguments, each value as text.
    QList<QStringList> filas(const QString& clase, const QString& otro, const QHash<QString, rt::Value>& valores,
                             const QString& lado = QStringLiteral("P"))
    {
        QList<QStringList> out;
        QString error;
        auto d = n_definicion_de_reporte::cargar(clase, &error);
        EXPECT_TRUE(d.has_value()) << error.toStdString();
        if (!d)
            return out;
        if (!otro.isEmpty())
            d->sql = otro;
        auto def = d->cruzado || d->secciones ? n_generador_de_reporte::generar_origen(*d, &error)
                              : n_generador_de_reporte::generar(*d, {}, {}, &error);
        QString sql;
        rt::Args posicionales;
        EXPECT_TRUE(def && rt::DwRetriever::bind_arguments(*def, wr_definido::argumentos(*d, valores, lado), &sql,
                                                           &posicionales, &error))
            << error.toStdString();
        if (!def)
            return out;
        out = filas_de(sql, posicionales);
        conexion_->transaction()->commit();
        return out;
    }

    // Every row of a statement, each value as text.
    QList<QStringList> filas_de(const QString& sql, const rt::Args& args)
    {
        QList<QStringList> out;
        rt::Transaction& tr = *conexion_->transaction();
        rt::Statement st(tr, sql);
        EXPECT_EQ(st.open(args), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0) {
            QStringList textos;
            for (const rt::Value& v : fila)
                textos << v.to_string();
            out << textos;
        }
        EXPECT_EQ(tr.sql_code(), 100) << tr.sql_err_text().toStdString();
        return out;
    }

    // The class's rows with its SQL now and with the text it had (a file of the tests'
    // definitions), value by value; the class must give some.
    void comparar(const QString& clase, const QString& anterior, const QHash<QString, rt::Value>& valores,
                  const QString& lado = QStringLiteral("P"))
    {
        const QString texto = texto_de_prueba(anterior.toUtf8().constData());
        ASSERT_FALSE(texto.isEmpty()) << anterior.toStdString();
        const QList<QStringList> antes = filas(clase, texto, valores, lado);
        const QList<QStringList> ahora = filas(clase, {}, valores, lado);
        EXPECT_FALSE(ahora.isEmpty());
        ASSERT_EQ(ahora.size(), antes.size());
        for (qsizetype i = 0; i < ahora.size(); ++i)
            EXPECT_EQ(ahora[i].join(u'|').toStdString(), antes[i].join(u'|').toStdString()) << "fila " << i;
    }

    // The rows the class's reader in code gives (its "fuente", through a retrieve) are those of
    // its SQL, value by value; the class must give some.
    void comparar_con_el_lector(const QString& clase, const QHash<QString, rt::Value>& valores,
                                const QString& lado = QStringLiteral("P"))
    {
        QString error;
        const auto d = n_definicion_de_reporte::cargar(clase, &error);
        ASSERT_TRUE(d) << error.toStdString();
        const auto def = d->cruzado ? n_generador_de_reporte::generar_origen(*d, &error)
                                    : n_generador_de_reporte::generar(*d, {}, {}, &error);
        ASSERT_TRUE(def && def->row_source) << error.toStdString();
        const QList<QStringList> esperadas = filas(clase, {}, valores, lado);
        EXPECT_FALSE(esperadas.isEmpty());
        rt::Transaction& tr = *conexion_->transaction();
        const QList<QList<rt::Value>> leidas = filas_del_lector(tr, def, wr_definido::argumentos(*d, valores, lado));
        ASSERT_EQ(leidas.size(), esperadas.size()) << tr.sql_err_text().toStdString();
        for (qsizetype r = 0; r < leidas.size(); ++r) {
            QStringList f;
            for (const rt::Value& v : leidas[r])
                f << v.to_string();
            EXPECT_EQ(f.join(u'|').toStdString(), esperadas[r].join(u'|').toStdString()) << "fila " << r + 1;
        }
        tr.commit();
    }

    std::unique_ptr<ConexionDePrueba> conexion_;
    rt::Value empresa_;
    int niveles_ = 0;
    int ano_ = 0;
};
