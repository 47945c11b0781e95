#include "companydata/ArchivoDeEmpresa.h"
#include "companydata/LecturaEnOtroHilo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes down what it is handed, and stops at the row `parar_en` with a reason of its own.
class Registro : public qz::ArchivoDeEmpresa::Receptor {
public:
    explicit Registro(qsizetype parar_en = -1, QString* error = nullptr) : parar_en_(parar_en), error_(error) {}
    bool empresa(const qz::ArchivoDeEmpresa& cabeza) override
    {
        vistos.append(QStringLiteral("empresa %1 %2").arg(cabeza.empresa, cabeza.nombre));
        return true;
    }
    bool tabla(const qz::ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera) override
    {
        vistos.append(QStringLiteral("tabla %1 %2 %3").arg(cabeza.nombre, cabeza.columnas.join(u','), de_fuera ? u"fuera" : u"propia"));
        return true;
    }
    bool fila(const QList<rt::Value>& fila) override
    {
        if (++filas == parar_en_) {
            *error_ = QStringLiteral("detenido por el receptor");
            return false;
        }
        QStringList celdas;
        for (const rt::Value& v : fila)
            celdas.append(v.is_null() ? QStringLiteral("<null>") : v.to_string());
        vistos.append(celdas.join(u'|'));
        return true;
    }
    bool fin_de_tabla() override
    {
        vistos.append(QStringLiteral("fin"));
        return true;
    }

    QStringList vistos;
    qsizetype filas = 0;

private:
    qsizetype parar_en_;
    QString* error_;
};

// A company of a few tables, one of them many times the rows read ahead.
qz::ArchivoDeEmpresa archivo_grande()
{
    qz::ArchivoDeEmpresa a;
    a.empresa = QStringLiteral("7");
    a.nombre = QStringLiteral("Grande, S.A.");
    a.exportado = QDateTime(QDate(2026, 12, 1), QTime(8, 30));
    using T = rt::Value::Type;
    a.tablas.append({QStringLiteral("empresas"), {QStringLiteral("id_empresa"), QStringLiteral("nombre")}, {T::String, T::String},
                     {{QStringLiteral("7"), QStringLiteral("Grande, S.A.")}}});
    qz::ArchivoDeEmpresa::Tabla lineas{QStringLiteral("detalles_de_documentos"),
                                       {QStringLiteral("id"), QStringLiteral("fecha"), QStringLiteral("momento"), QStringLiteral("debe")},
                                       {T::String, T::Date, T::DateTime, T::Decimal},
                                       {}};
    for (int i = 0; i < 20000; ++i)
        lineas.filas.append({QString::number(i), QDate(2026, 1, 1).addDays(i % 365),
                             i % 3 ? rt::Value(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, i % 1000))) : rt::Value(),
                             *rt::Decimal::parse(QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QLatin1Char('0')))});
    a.tablas.append(lineas);
    a.referencias.append({QStringLiteral("monedas"), {QStringLiteral("id_moneda")}, {T::String}, {{QStringLiteral("GTQ")}}});
    return a;
}

} // namespace

// The rows are read ahead on a thread of their own: the receptor must see exactly what the
// plain reading hands it, and a receptor that stops, or a file that breaks, must end the
// reading without waiting on the other thread.
TEST(LecturaEnOtroHilo, HandsOverWhatThePlainReadingDoesAndStopsWhenEitherSideDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.qzp"));
    QString error;
    ASSERT_TRUE(archivo_grande().escribir(path, &error)) << error.toStdString();

    Registro plano, en_hilo;
    ASSERT_TRUE(qz::ArchivoDeEmpresa::leer(path, plano, &error)) << error.toStdString();
    ASSERT_TRUE(qz::LecturaEnOtroHilo::leer(path, en_hilo, &error)) << error.toStdString();
    EXPECT_EQ(en_hilo.vistos, plano.vistos);
    ASSERT_EQ(plano.filas, 20000 + 2);

    // Stopped early, while the reading thread waits on a full queue: the receptor's reason
    // stays, and nothing after its stop reaches it.
    for (const qsizetype parar_en : {1, 1000, 20001}) {
        SCOPED_TRACE(parar_en);
        QString motivo;
        Registro detenido(parar_en, &motivo);
        EXPECT_FALSE(qz::LecturaEnOtroHilo::leer(path, detenido, &motivo));
        EXPECT_EQ(motivo, QStringLiteral("detenido por el receptor"));
        EXPECT_EQ(detenido.filas, parar_en);
        EXPECT_EQ(detenido.vistos, plano.vistos.mid(0, detenido.vistos.size()));
    }

    // A file cut short: what came before the cut is handed over, then the reader's reason.
    QFile entero(path);
    ASSERT_TRUE(entero.open(QIODevice::ReadOnly));
    const QByteArray bytes = entero.readAll();
    const QString cortado = dir.filePath(QStringLiteral("cortado.qzp"));
    QFile salida(cortado);
    ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
    salida.write(bytes.left(bytes.size() / 2));
    salida.close();
    Registro hasta_el_corte;
    error.clear();
    EXPECT_FALSE(qz::LecturaEnOtroHilo::leer(cortado, hasta_el_corte, &error));
    EXPECT_EQ(error, QStringLiteral("El archivo está dañado: está cortado."));
    EXPECT_GT(hasta_el_corte.filas, 1000);
    EXPECT_EQ(hasta_el_corte.vistos, plano.vistos.mid(0, hasta_el_corte.vistos.size()));
}
