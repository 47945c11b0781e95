#include "LibrosDeCatalogos.h"

#include "app/globals.h"
#include "catalogs/w_cuentas_puc.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "text/f_nit_valido.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using rt::testing::Answers;

namespace {

class NitsYPuc : public LibrosDeCatalogos {
protected:
    QString archivo(const QString& contenido)
    {
        const QString ruta = carpeta.filePath(QStringLiteral("puc.csv"));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido.toUtf8());
        return ruta;
    }
    QString puc()
    {
        return texto(QStringLiteral("SELECT LIST(t, ' | ') FROM (SELECT id_cuenta_puc || ' ' || nombre || ' ' || COALESCE(idf_tipo_de_cuenta, '-') "
                                    "|| ' ' || activa || ' ' || COALESCE(orden, 0) AS t FROM cuentas_puc ORDER BY id_cuenta_puc)"));
    }
    QTemporaryDir carpeta;
};

} // namespace

TEST_F(NitsYPuc, ATypedNitIsCheckedAndOneStoredAlreadyIsShownAndKeptAsItIs)
{
    // Each has a row whose stored NIT is not valid.
    const struct {
        const char* clase;
        const char* llave;
    } casos[] = {
        {"w_clientes_y_proveedores", "id_cliente_proveedor"},
        {"w_empresas", "id_empresa"},
    };
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE empresas SET nit = '1111111-1' WHERE id_empresa = ?"), {demo}), 0);
    ASSERT_EQ(tr().commit(), 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        w_catalogo_base* w = abrir(QString::fromLatin1(c.clase));
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        const int fila = fila_de(dw, QStringLiteral("nit"), QStringLiteral("1111111-1"));
        ASSERT_GT(fila, 0);
        const QString guardado = dw.get_item_string(fila, QString::fromLatin1(c.llave));
        EXPECT_EQ(dw.get_item_string(fila, u"nit"), QStringLiteral("1111111-1"));
        for (const char* malo : {"1111111-2", "12345", "CF-1"}) {
            Answers usuario;
            usuario.box(f_nit_no_valido(QString::fromLatin1(malo)), 1);
            EXPECT_FALSE(escribir(dw, fila, QStringLiteral("nit"), QString::fromLatin1(malo))) << malo;
            EXPECT_TRUE(usuario.all_used()) << malo;
        }
        for (const char* bueno : {"cf", "576937-k", "1234567-9"}) {
            Answers nadie;
            EXPECT_TRUE(escribir(dw, fila, QStringLiteral("nit"), QString::fromLatin1(bueno))) << bueno;
        }
        // Only a NIT typed now is checked: with the stored one back, the row saves as it is.
        dw.set_item(fila, u"nit", QStringLiteral("1111111-1"));
        ASSERT_TRUE(escribir(dw, fila, QStringLiteral("nombre"), QStringLiteral("Nombre nuevo")));
        Answers nadie;
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        EXPECT_EQ(dw.modified_count(), 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND nombre = 'Nombre nuevo' AND nit = '1111111-1'")
                             .arg(QString::fromLatin1(c.clase).mid(2), QString::fromLatin1(c.llave)),
                         {guardado}),
                  1);
        w->close();
    }
}

TEST_F(NitsYPuc, TheChartOfAccountsShowsThePucAccountAndCashFlowClassAnAccountInherits)
{
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_puc = '1101', clase_fde = 'O' "
                                          "WHERE idf_empresa = ? AND cuenta = '1.1.01.01'"),
                           {demo}),
              0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_puc = '1102' WHERE idf_empresa = ? AND cuenta = '1.1.01.01.002'"),
                           {demo}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    w_catalogo_base* w = abrir(QStringLiteral("w_cuentas_contables"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const struct {
        const char* cuenta;
        const char* puc;
        const char* puc_heredada;
        const char* fde;
        const char* fde_heredada;
    } casos[] = {
        {"1.1.01.01", "1101", "", "O", ""},
        {"1.1.01.01.001", "", "1101", "", "O"},
        {"1.1.01.01.002", "1102", "", "", "O"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        const int fila = fila_de(dw, QStringLiteral("cuenta"), QString::fromLatin1(c.cuenta));
        ASSERT_GT(fila, 0);
        EXPECT_EQ(dw.get_item_string(fila, u"idf_cuenta_puc"), QString::fromLatin1(c.puc));
        EXPECT_EQ(dw.get_item_string(fila, u"puc_heredada"), QString::fromLatin1(c.puc_heredada));
        EXPECT_EQ(dw.get_item_string(fila, u"clase_fde"), QString::fromLatin1(c.fde));
        EXPECT_EQ(dw.get_item_string(fila, u"fde_heredada"), QString::fromLatin1(c.fde_heredada));
    }
    // A class set by hand and cleared again: the account inherits once more.
    const int fila = fila_de(dw, QStringLiteral("cuenta"), QStringLiteral("1.1.01.01.001"));
    ASSERT_TRUE(escribir(dw, fila, QStringLiteral("clase_fde"), QStringLiteral("Inversión")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(texto(QStringLiteral("SELECT clase_fde FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '1.1.01.01.001'"), {demo}),
              QStringLiteral("I"));
    ASSERT_TRUE(escribir(dw, fila, QStringLiteral("clase_fde"), QStringLiteral("(de la cuenta superior)")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '1.1.01.01.001' "
                                    "AND clase_fde IS NULL"),
                     {demo}),
              1);
    w->close();
}

TEST_F(NitsYPuc, ThePucIsImportedFromCsvInOneTransactionAndABadRowRefusesTheFile)
{
    const QString antes = puc();
    const struct {
        const char* nombre;
        QString contenido;
        QString dicho;
    } rechazos[] = {
        {"sin columna nombre", QStringLiteral("codigo;tipo\n1101;0004\n"), QStringLiteral("Línea 1: Falta la columna «nombre».")},
        {"código repetido, vacío y largo; tipo desconocido; activa mala",
         QStringLiteral("Código,Nombre,Tipo,Activa\n1101,Caja,0004,S\n1101,Otra caja,,\n,Sin código,,\n123456789012345678901,Larga,,\n"
                        "1103,Clientes,Clientes,S\n1104,Proveedores,,si\n"),
         QStringLiteral("Línea 3: El código «1101» ya está en la línea 2.\nLínea 4: La línea no tiene código.\n"
                        "Línea 5: El código «123456789012345678901» pasa de 20 caracteres.\n"
                        "Línea 6: El tipo de cuenta «Clientes» no existe: escriba su código (0001) o su nombre.\n"
                        "Línea 7: «si» en la columna activa: escriba S o N.")},
        {"sin nombre y campos de más",
         QStringLiteral("codigo,nombre\n1101,\n1102,Bancos,de más\n"),
         QStringLiteral("Línea 2: La cuenta «1101» no tiene nombre.\n"
                        "Línea 3: La línea tiene 3 campos y el encabezado 2: ¿una coma o un punto y coma fuera de comillas?")},
    };
    auto* w = dynamic_cast<w_cuentas_puc*>(abrir(QStringLiteral("w_cuentas_puc")));
    ASSERT_NE(w, nullptr);
    for (const auto& c : rechazos) {
        SCOPED_TRACE(c.nombre);
        Answers usuario;
        usuario.file(archivo(c.contenido)).box(1);
        EXPECT_EQ(w->of_importar_csv(), -1);
        ASSERT_TRUE(usuario.all_used());
        EXPECT_TRUE(usuario.boxes().value(0).text.endsWith(QStringLiteral("\n\n") + c.dicho)) << usuario.boxes().value(0).text.toStdString();
        EXPECT_TRUE(usuario.boxes().value(0).text.startsWith(u"No se importó nada")) << usuario.boxes().value(0).text.toStdString();
        EXPECT_EQ(puc(), antes);
    }
    {
        SCOPED_TRACE("a good file: one kept code renamed, two new, the order of the file");
        Answers usuario;
        usuario.file(archivo(QStringLiteral("codigo;nombre;tipo;activa\n2101;Proveedores;Cuentas por pagar;\n"
                                            "1101;\"Caja general\";;N\n1103;Clientes;0002;\n")))
            .box(QStringLiteral("Se importaron 3 cuentas del PUC: 2 nuevas y 1 actualizada."), 1);
        EXPECT_EQ(w->of_importar_csv(), 3);
        EXPECT_TRUE(usuario.all_used());
    }
    EXPECT_EQ(puc(), QStringLiteral("1101 Caja general - N 2 | 1102 Bancos 0004 S 0 | 1103 Clientes 0002 S 3 | 2101 Proveedores 0001 S 1"));
    EXPECT_EQ(w->dw_1()->row_count(), 4) << "the grid reads the chart again, in the file's order";
    EXPECT_EQ(w->dw_1()->get_item_string(1, u"id_cuenta_puc"), QStringLiteral("2101"));
    w->close();
}
