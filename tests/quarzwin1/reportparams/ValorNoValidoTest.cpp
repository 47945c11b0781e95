#include "FormularioDeParametros.h"

#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "testing/Answers.h"
#include "testing/User.h"

using rt::testing::User;

// A date that does not exist is refused naming the field by the label the form shows beside
// it, with the form's own label or the one the report gives it, never the column's name.
TEST_F(FormularioDeParametros, ABadValueNamesTheFieldByItsLabel)
{
    const struct {
        const char* etiqueta; // the report's; null: the form's own
        const char* nombrado;
    } casos[] = {{nullptr, "Fecha inicial"}, {"Desde el día", "Desde el día"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombrado);
        rt::testing::Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("fecha_inicio"), QString(),
                               c.etiqueta ? n_parametros_de_reportes::Texto(QString::fromUtf8(c.etiqueta)) : std::nullopt);
        abrir(
            p, usuario,
            [&](wp_basica& w) {
                w.dw_1()->set_column(QStringLiteral("fecha_inicio"));
                User::retype(*w.dw_1(), QStringLiteral("31/02/2024"));
                User::click(w.pb_aceptar());
                User::click(w.pb_cancelar());
            },
            1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes().first().text,
                  QStringLiteral("El valor «31/02/2024» no es válido para «%1».").arg(QString::fromUtf8(c.nombrado)));
    }
}
