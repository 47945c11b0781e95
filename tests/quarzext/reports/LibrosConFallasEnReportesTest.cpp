// The validation reports on the faulty books: each lists exactly the fault planted for it.

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "checks/f_operaciones_en_cuentas_totalizadoras.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/wr_definido.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/libros_con_fallas.h"
#include "support/quarzext/otra_empresa.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QSet>

namespace {

// The fixture for reports run on books with planted faults. The connection starts from the schema
// alone, so the books are those `libros_con_fallas` writes, and `fallas_` keeps the keys and
// values the tests compare with: the company, the open year, the numbered type and the orphan
// account.
class LibrosConFallasEnReportes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the company must exist before the frame can open on it, and the books
        // are committed before any report reads them. The fatal asserts stop the setup here, so a
        // test body does not run against an empty company key.
        fallas_ = libros_con_fallas(*conexion_.transaction());
        ASSERT_FALSE(fallas_.empresa.isEmpty());
        ASSERT_EQ(conexion_.transaction()->commit(), 0);
        marco_ = w_marco_para_reportes::abrir_en(fallas_.empresa);
        ASSERT_TRUE(marco_.get());
    }
    void TearDown() override { w_marco_para_reportes::cerrar_y_olvidar(marco_); }

    // The report opened with these parameters typed over the form's defaults, or null.
    wr_definido* abrir(const QString& clase, const QMap<QString, QString>& tecleado)
    {
        // The answers to the parameter form are queued before the report is opened, because the
        // form is shown during the opening. Any message box left in `usuario` fails the test with
        // the text of the first one.
        UsuarioDeParametros usuario;
        usuario.aceptar(tecleado);
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco_.get(), clase);
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        return r;
    }

    ConexionDePrueba conexion_{TestDatabase::Content::Schema};
    LibrosConFallas fallas_;
    rt::WeakRef<rt::Window> marco_;
};

} // namespace

// Both reports run on the untouched planted books. The first check keeps just the accounts with a
// remark, so a remark on a sound account breaks the map comparison as surely as a missing one.
TEST_F(LibrosConFallasEnReportes, TheHierarchyAndTheNumberingShowOnlyThePlantedFaults)
{
    wr_definido* r = abrir(QStringLiteral("wr_nomenclatura_jerarquia_validacion"), {});
    ASSERT_NE(r, nullptr);
    QMap<QString, QString> observadas;
    for (int f = 1; f <= r->dw_1()->row_count(); ++f)
        if (const QString o = r->dw_1()->get_item_string(f, u"observacion").trimmed(); !o.isEmpty())
            observadas.insert(r->dw_1()->get_item_string(f, u"cuenta"), o);
    r->close();
    EXPECT_EQ(observadas, (QMap<QString, QString>{
                              {QStringLiteral("6.1.02.01"), QStringLiteral("Cuenta de detalle con subcuentas.")},
                              {QStringLiteral("6.1.02.01.08"), QStringLiteral("El nivel no corresponde a la máscara.")},
                              {QStringLiteral("7.1"), QStringLiteral("Cuenta sin cuenta madre.")},
                          }));

    // The whole open year: the gaps of the numbered type, and its one number that is not one.
    r = abrir(QStringLiteral("wr_doctos_un_tipo_fallas_correlativo"),
              {{"documento", fallas_.tipo_numerado},
               {"fecha_inicio", QDate(fallas_.ano_abierto, 1, 1).toString(Qt::ISODate)},
               {"fecha_final", QDate(fallas_.ano_abierto, 12, 31).toString(Qt::ISODate)}});
    ASSERT_NE(r, nullptr);
    QStringList faltantes;
    // A gap row reads as "missing numbers|skipped documents": "7 al 8|0" is a gap of two numbers.
    // The last row has no gap and carries the count of documents whose number could not be
    // followed, here 1.
    for (int f = 1; f <= r->dw_1()->row_count(); ++f)
        faltantes << r->dw_1()->get_item_string(f, u"faltantes").trimmed() + u'|' + r->dw_1()->get_item_string(f, u"omitidos");
    r->close();
    EXPECT_EQ(faltantes, (QStringList{"4|0", "7 al 8|0", "Documentos con número vacío o no numérico, no revisados|1"}));
}

// The start-up warning sends the user to the totalling-accounts report: it lists each line the
// warning counts, also one on an account above the mask's last level and one of the company's
// documents on another company's summary account.
TEST_F(LibrosConFallasEnReportes, TheTotallingAccountsReportListsWhatTheStartUpWarningCounts)
{
    rt::Transaction& tr = *conexion_.transaction();
    // Returns the report's row count and the set of documents it names. The count comes from the
    // rows and not from the set, since two lines of one document are two rows but a single entry.
    // A report that did not open gives zero rows.
    const auto lineas_del_reporte = [&] {
        wr_definido* r = abrir(QStringLiteral("wr_listado_errores_contables"), {});
        EXPECT_NE(r, nullptr);
        QSet<QString> documentos;
        int filas = 0;
        if (r) {
            filas = r->dw_1()->row_count();
            for (int f = 1; f <= filas; ++f)
                documentos << r->dw_1()->get_item_string(f, u"id_documento_contable");
            r->close();
        }
        return std::pair{filas, documentos};
    };
    // With the planted faults alone, report and warning must already agree. A count that failed
    // becomes -1, which no row count can equal.
    EXPECT_EQ(lineas_del_reporte().first, f_operaciones_en_cuentas_totalizadoras(fallas_.empresa).value_or(-1));

    const QString otra = otra_empresa(tr, 200);
    ASSERT_FALSE(otra.isEmpty());
    rt::Value ajena, en_la_huerfana, en_la_ajena;
    // An account with at least one child, taken from the other company: a summary account that
    // does not belong to the company under test.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = ? "
                                            "AND EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = "
                                            "c.id_cuenta_contable) ORDER BY c.cuenta"),
                             {otra}, {ajena}),
              0);
    // Two lines of the open year's documents: one moved onto "7.1" (level 2 of a five-level
    // mask, no accounts below it), the other onto the other company's account.
    const QString lineas = QStringLiteral(
        "SELECT FIRST 1 SKIP %1 dd.id_detalle_de_documento FROM detalles_de_documentos dd JOIN documentos_contables d ON "
        "d.id_documento_contable = dd.idf_documento_contable JOIN v_periodos_ordenados p ON p.id_periodo_mensual = "
        "d.idf_periodo_mensual WHERE d.idf_empresa = ? AND p.orden = ? ORDER BY dd.id_detalle_de_documento");
    // Skipping 3 and 7 rows of the same ordered list gives its fourth and eighth lines, so the two
    // are different. The period is asked for as year times 100 plus 5, that is 202505 for the
    // fifth period of 2025.
    ASSERT_EQ(tr.select_into(lineas.arg(3), {fallas_.empresa, std::int32_t(fallas_.ano_abierto * 100 + 5)}, {en_la_huerfana}), 0);
    ASSERT_EQ(tr.select_into(lineas.arg(7), {fallas_.empresa, std::int32_t(fallas_.ano_abierto * 100 + 5)}, {en_la_ajena}), 0);
    ASSERT_FALSE(ajena.is_null() || en_la_huerfana.is_null() || en_la_ajena.is_null());
    // The orphan account and the foreign one each receive one line. The amounts stay as they were,
    // so only the account makes these lines faulty.
    for (const auto& [linea, cuenta] : {std::pair{en_la_huerfana, rt::Value(fallas_.huerfana)}, std::pair{en_la_ajena, ajena}})
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?"),
                             {cuenta, linea}),
                  0)
            << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);

    const auto contadas = f_operaciones_en_cuentas_totalizadoras(fallas_.empresa);
    // The two lines just moved and one the planted books already had.
    ASSERT_EQ(contadas, 3);
    const auto [filas, documentos] = lineas_del_reporte();
    EXPECT_EQ(filas, *contadas);
    // The report is read back by document, so the document of each moved line is looked up first.
    // Matching the count alone would not show that these lines are the ones listed.
    for (const rt::Value& linea : {en_la_huerfana, en_la_ajena}) {
        rt::Value documento;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT idf_documento_contable FROM detalles_de_documentos WHERE "
                                                "id_detalle_de_documento = ?"),
                                 {linea}, {documento}),
                  0);
        EXPECT_TRUE(documentos.contains(documento.to_string())) << documento.to_string().toStdString();
    }
}
