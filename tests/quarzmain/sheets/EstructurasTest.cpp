/*
 * Checks how parameter records travel to a response window through the application's message
 * object. The helper abrir opens w_prueba_parametros with a record; its open event copies the
 * record into the optional of the matching type, the test's function works on that copy, and the
 * window closes with the answer "1". The caller's record must come back unchanged, nulls must stay
 * null, and the data window inside the VAT record must be shared and held weakly.
 */
#include "core/Application.h"
#include "sheets/str_parametros_mb.h"
#include "sheets/structdef_parametros_iva.h"
#include "sheets/structdef_parametros_listado.h"
#include "sheets/structdef_parametros_mas_menos.h"
#include "testing/Answers.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A response window that takes its parameter from the message object in its open event and
// works on its own copy, as the windows of the program do.
class w_prueba_parametros : public rt::Window {
public:
    w_prueba_parametros()
    {
        set_class_name(QStringLiteral("w_prueba_parametros"));
        define_event(QStringLiteral("open"), [this](const rt::Args&) {
            // The parameter is read while the window opens and copied right away, so later work
            // does not depend on the message object still holding it.
            rt::Object* parm = rt::Application::instance().message().object_parm.get();
            // dynamic_cast gives null for a record of another type, or when there is no parameter,
            // so the optionals that do not match stay empty. The assignment copies the whole
            // record.
            if (auto* p = dynamic_cast<str_parametros_mb*>(parm))
                mb = *p;
            if (auto* p = dynamic_cast<structdef_parametros_listado*>(parm))
                listado = *p;
            if (auto* p = dynamic_cast<structdef_parametros_mas_menos*>(parm))
                mas_menos = *p;
            if (auto* p = dynamic_cast<structdef_parametros_iva*>(parm))
                iva = *p;
            return rt::Value();
        });
    }
    std::optional<str_parametros_mb> mb;
    std::optional<structdef_parametros_listado> listado;
    std::optional<structdef_parametros_mas_menos> mas_menos;
    std::optional<structdef_parametros_iva> iva;
};

// Opens the window with the record and lets `trabajo` work it; answers what the window answered.
QString abrir(rt::Object& parm, const std::function<void(w_prueba_parametros&)>& trabajo)
{
    rt::testing::Answers respuestas;
    // Registered before the window is opened, because the work has to be done while the response
    // window is up.
    respuestas.drive(QStringLiteral("w_prueba_parametros"), [&](rt::Window& w) {
        auto& ventana = dynamic_cast<w_prueba_parametros&>(w);
        trabajo(ventana);
        // Closes the window once the work is done; the text given here is what abrir returns from
        // string_parm.
        ventana.close_with_return(QStringLiteral("1"));
    });
    rt::Window::open_response_instance(std::make_unique<w_prueba_parametros>(), rt::Value(&parm));
    rt::Application::process_posted();
    return rt::Application::instance().message().string_parm;
}

} // namespace

TEST(Estructuras, TheWindowReadsACopyAndTheCallerKeepsItsRecord)
{
    str_parametros_mb mb;
    mb.titulo = QStringLiteral("Confirme");
    mb.mensaje = QStringLiteral("¿Desea continuar?");
    mb.icono = 3;
    mb.botones = 5;
    mb.boton_por_omision = 2;
    EXPECT_EQ(abrir(mb, [](w_prueba_parametros& w) {
                  // A failed ASSERT_TRUE leaves this function and not the test, so abrir still
                  // goes on to close the window.
                  ASSERT_TRUE(w.mb);
                  EXPECT_EQ(w.mb->class_name(), QStringLiteral("str_parametros_mb"));
                  EXPECT_EQ(w.mb->titulo, QStringLiteral("Confirme"));
                  EXPECT_EQ(w.mb->mensaje, QStringLiteral("¿Desea continuar?"));
                  EXPECT_EQ(w.mb->icono, 3);
                  EXPECT_EQ(w.mb->botones, 5);
                  EXPECT_EQ(w.mb->boton_por_omision, 2);
                  // One parameter fills one optional; the other three must be empty.
                  EXPECT_FALSE(w.listado || w.mas_menos || w.iva);
                  // These changes go to the window's copy. The checks after the call would see
                  // them if the window had kept a reference to the caller's record.
                  w.mb->titulo = QStringLiteral("cambiado por la ventana");
                  w.mb->botones.reset();
              }),
              QStringLiteral("1"));
    EXPECT_EQ(mb.titulo, QStringLiteral("Confirme"));
    EXPECT_EQ(mb.botones, 5);

    structdef_parametros_listado listado;
    listado.titulo = QStringLiteral("Tipo de reporte");
    listado.opciones = {QStringLiteral("Detallado"), QStringLiteral("Resumido"), QStringLiteral("Por mes")};
    listado.opcion_inicial = 2;
    abrir(listado, [](w_prueba_parametros& w) {
        ASSERT_TRUE(w.listado);
        EXPECT_EQ(w.listado->opciones.size(), 3);
        // Positions count from 0, so 1 is the second option.
        EXPECT_EQ(w.listado->opciones.value(1), QStringLiteral("Resumido"));
        EXPECT_EQ(w.listado->opcion_inicial, 2);
        // Empties the copy's list; the caller must still have its three options afterwards.
        w.listado->opciones.clear();
    });
    EXPECT_EQ(listado.opciones.size(), 3);

    // Null texts and a null option travel as null.
    structdef_parametros_mas_menos mas_menos;
    // texto3 and opcion are left unset, and the window must see them as null and not as an empty
    // text or a zero.
    mas_menos.titulo = QStringLiteral("Signo");
    mas_menos.texto1 = QStringLiteral("Más");
    mas_menos.texto2 = QStringLiteral("Menos");
    abrir(mas_menos, [](w_prueba_parametros& w) {
        ASSERT_TRUE(w.mas_menos);
        EXPECT_EQ(w.mas_menos->texto2, QStringLiteral("Menos"));
        EXPECT_TRUE(w.mas_menos->texto3.isNull());
        EXPECT_FALSE(w.mas_menos->opcion.has_value());
    });
}

TEST(Estructuras, TheVatRecordSharesTheDocumentsDataWindowAndHoldsItWeakly)
{
    // A plain rt::Object is enough, since the test compares the pointer and the object's lifetime
    // and calls nothing on it.
    auto dw_documento = std::make_unique<rt::Object>();
    structdef_parametros_iva iva;
    iva.dw_documento = dw_documento.get();
    iva.forma_iva = -1;
    iva.clave_de_tasas = QStringLiteral("GT-2025");
    std::optional<structdef_parametros_iva> copia;
    abrir(iva, [&](w_prueba_parametros& w) {
        ASSERT_TRUE(w.iva);
        EXPECT_EQ(w.iva->dw_documento.get(), dw_documento.get()) << "shared, not copied";
        EXPECT_EQ(w.iva->forma_iva, -1);
        EXPECT_EQ(w.iva->clave_de_tasas, QStringLiteral("GT-2025"));
        // Taken out of the window so that the reference can be checked after the window has
        // closed.
        copia = *w.iva; // kept for later events
    });
    ASSERT_TRUE(copia);
    EXPECT_EQ(copia->dw_documento.get(), dw_documento.get());
    // Destroys the object while two records still refer to it. A strong or raw pointer in the copy
    // would not turn null here.
    dw_documento.reset();
    EXPECT_EQ(copia->dw_documento.get(), nullptr);
}
