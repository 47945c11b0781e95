// The validation reports on the faulty books: each lists exactly the fault planted for it.

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/wr_definido.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/libros_con_fallas.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>

namespace {

class LibrosConFallasEnReportes : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    for (int f = 1; f <= r->dw_1()->row_count(); ++f)
        faltantes << r->dw_1()->get_item_string(f, u"faltantes").trimmed() + u'|' + r->dw_1()->get_item_string(f, u"omitidos");
    r->close();
    EXPECT_EQ(faltantes, (QStringList{"4|0", "7 al 8|0", "Documentos con número vacío o no numérico, no revisados|1"}));
}
