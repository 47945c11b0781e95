/*
 * Test doubles for the report viewer: reports filled in memory, a slow one, a recording one, and
 * small windows and menus that take the place of those the viewer opens. What they observe goes
 * into the one shared Bitacora. Static fields such as filas, titulo and espera carry a test's
 * settings and are read when a window is built or runs ue_preopen, so set them before that. Call
 * registrar_clases_de_prueba before creating any of these classes by name.
 */
#include "reportes_de_prueba.h"

#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/MessageObject.h"
#include "core/Decimal.h"
#include "dw/view/DataWindow.h"
#include "support/consulta_lenta.h"

w_marco_de_reportes::w_marco_de_reportes()
{
    ib_salir_sin_confirmar = true;
    define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
}

Bitacora& Bitacora::de_la_prueba()
{
    // Built on the first call and kept until the program ends, so entries carry over from one test
    // to the next unless limpiar() is called.
    static Bitacora b;
    return b;
}

// One value for all instances, w_reporte_grabador included; a change made by one test stays for
// the next.
int w_reporte_de_prueba::filas = 12;
bool w_reporte_de_prueba::con_ayuda = false;
QString w_reporte_de_prueba::titulo = QStringLiteral("Saldos de prueba");

w_reporte_de_prueba::w_reporte_de_prueba()
{
    set_class_name(QStringLiteral("w_reporte_de_prueba"));
    // Copied at construction: changing con_ayuda later does not touch a window that exists, while
    // filas and titulo are still read at ue_preopen.
    ib_ayuda = con_ayuda;
    il_tema_de_ayuda = 31;
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(titulo);
        // The definition goes in before llenar, since set_item needs its columns to exist.
        dw_1()->set_dataobject(QStringLiteral("d_prueba_reporte"));
        llenar(filas);
        dw_1()->set_script(QStringLiteral("ue_drilldown"), [this](const rt::Args&) {
            Bitacora::de_la_prueba().eventos << QStringLiteral("ue_drilldown %1").arg(dw_1()->get_row());
            return rt::Value();
        });
        return rt::Value();
    });
}

// Replaces whatever rows are there with n new ones; zero or less leaves the report empty. For i =
// 5 the row is class B ('A' + 4 % 3), account 1.005, name Cuenta 5, balance 500.25. The padding to
// three digits keeps the text order of accounts equal to their number up to 999.
void w_reporte_de_prueba::llenar(int n)
{
    rt::DataWindow& dw = *dw_1();
    dw.reset();
    for (int i = 1; i <= n; ++i) {
        const int fila = dw.insert_row(0);
        dw.set_item(fila, u"clase", QString(QChar(u'A' + (i - 1) % 3)));
        dw.set_item(fila, u"cuenta", QStringLiteral("1.%1").arg(i, 3, 10, QChar(u'0')));
        dw.set_item(fila, u"nombre", QStringLiteral("Cuenta %1").arg(i));
        dw.set_item(fila, u"saldo", rt::Decimal::parse(QStringLiteral("%1.25").arg(i * 100)).value());
    }
    // Clears the change marks left by the inserts, so the rows do not count as unsaved edits.
    dw.reset_update();
}

int w_reporte_lento::espera = 0;

w_reporte_lento::w_reporte_lento()
{
    set_class_name(QStringLiteral("w_reporte_lento"));
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Reporte lento"));
        dw_1()->create(definicion_lenta());
        // The wait is copied into the retrieval arguments here, so espera must be set before the
        // window opens.
        ia_argumentos = {std::int32_t(espera), std::int32_t(0)};
        return rt::Value();
    });
}

w_reporte_grabador::w_reporte_grabador()
{
    set_class_name(QStringLiteral("w_reporte_grabador"));
    // ue_preopen is not in this list, so the base handler still sets the title and fills the rows.
    for (const char* e : {"ue_recuperar", "ue_salvar", "ue_filtrar", "ue_ordenar", "ue_zoom", "ue_marcador", "ue_Lineas",
                          "ue_excel", "ue_copy_data", "ue_help", "ue_imprimir", "ue_pdf", "ue_gofirst", "ue_goprev",
                          "ue_gonext", "ue_golast", "ue_cerrar"}) {
        const QString nombre = QString::fromLatin1(e);
        // The name is captured by value because the handler runs long after the loop variable is
        // gone.
        define_event(nombre, [nombre](const rt::Args&) {
            Bitacora::de_la_prueba().eventos << nombre;
            return rt::Value();
        });
    }
}

m_popup_de_prueba::m_popup_de_prueba() : rt::Menu(QStringLiteral("m_popup_de_prueba"))
{
    for (const char* e : {"of_preparar", "of_set_objetos"}) {
        const QString nombre = QString::fromLatin1(e);
        define_event(nombre, [nombre](const rt::Args& a) {
            Bitacora::de_la_prueba().eventos << nombre;
            // Here argumentos grows with these two events alone while eventos grows with others
            // too, so their indexes do not match.
            Bitacora::de_la_prueba().argumentos << a;
            return rt::Value(std::int16_t(1));
        });
    }
    create_item(QStringLiteral("m_uno"))->set_text(QStringLiteral("Uno"));
}

// Leaves an entry so that a test can tell that the popup was freed, and after which events.
m_popup_de_prueba::~m_popup_de_prueba() { Bitacora::de_la_prueba().eventos << QStringLiteral("popup destruido"); }

namespace {

// A response window of the test that writes down its parameter and opening.
class w_respuesta_de_prueba : public rt::Window {
public:
    // The class name is a parameter so that one class can serve several windows and the log still
    // tells them apart.
    explicit w_respuesta_de_prueba(const QString& clase) : rt::Window(rt::WindowType::Response)
    {
        set_class_name(clase);
        define_event(QStringLiteral("open"), [this, clase](const rt::Args&) {
            Bitacora::de_la_prueba().eventos << clase;
            return rt::Value();
        });
    }
};

// A window the viewer opens with a parameter: writes down that it opened and what it saw.
class w_abierta_de_prueba : public rt::Window {
public:
    explicit w_abierta_de_prueba(const QString& clase) : rt::Window(rt::WindowType::Main)
    {
        set_class_name(clase);
        define_event(QStringLiteral("open"), [this, clase](const rt::Args&) {
            Bitacora::de_la_prueba().eventos << clase;
            auto* visor = dynamic_cast<w_zudevirare_reporte*>(rt::Application::instance().message().object_parm.get());
            // With another kind of object or none in the message the cast gives null, and
            // modo_anexo keeps its earlier value.
            if (visor)
                Bitacora::de_la_prueba().modo_anexo = visor->is_modo_anexo;
            // Posted, not called, so that the window closes after its open event has finished and
            // not in the middle of it.
            post_event(QStringLiteral("ue_cerrar_sola"));
            return rt::Value();
        });
        define_event(QStringLiteral("ue_cerrar_sola"), [this](const rt::Args&) {
            close();
            return rt::Value();
        });
    }
};

// The side window: stays open until the test closes it.
class w_lateral_de_prueba : public rt::Window {
public:
    w_lateral_de_prueba() : rt::Window(rt::WindowType::Main) { set_class_name(QStringLiteral("w_mensajes")); }
};

} // namespace

void registrar_clases_de_prueba()
{
    auto& clases = rt::ClassRegistry::instance();
    clases.register_class<w_reporte_de_prueba>(QStringLiteral("w_reporte_de_prueba"));
    clases.register_class<w_reporte_grabador>(QStringLiteral("w_reporte_grabador"));
    clases.register_class<w_reporte_lento>(QStringLiteral("w_reporte_lento"));
    for (const char* m : {"m_zudavodariv_reporte", "m_zoom_reporte"})
        clases.register_class<m_popup_de_prueba>(QString::fromLatin1(m));
    for (const char* w : {"w_imprimir_reporte", "w_reporte_acceso"}) {
        const QString clase = QString::fromLatin1(w);
        clases.register_class(clase, [clase] { return std::unique_ptr<rt::Object>(new w_respuesta_de_prueba(clase)); });
    }
    clases.register_class(QStringLiteral("w_mensajes"), [] {
        return std::unique_ptr<rt::Object>(new w_lateral_de_prueba());
    });
    for (const char* w : {"w_reporte_anexo", "w_salvar_datawindow_clipboard"}) {
        const QString clase = QString::fromLatin1(w);
        clases.register_class(clase, [clase] { return std::unique_ptr<rt::Object>(new w_abierta_de_prueba(clase)); });
    }
}
