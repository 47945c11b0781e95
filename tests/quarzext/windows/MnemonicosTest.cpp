#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menu/ShortcutCode.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/User.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QTabWidget>

#include <functional>

namespace {

class w_marco_de_letras : public rt::Window {
public:
    w_marco_de_letras() : rt::Window(rt::WindowType::MdiFrame)
    {
        set_class_name(QStringLiteral("w_marco_de_letras"));
        set_menu_class(QStringLiteral("m_zudevirare_frame"));
    }
};

// Lets every window open as it would for a user who cancels what it asks first: a report's
// form, a chooser, a file dialog. Nothing is checked here but the letters.
class Cualquiera : public rt::Responder {
public:
    // "No" where the box asks (to save what was never typed), else its default.
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        return r.buttons == rt::Buttons::YesNo || r.buttons == rt::Buttons::YesNoCancel ? 2 : r.default_button;
    }
    bool answer_response_window(const rt::ResponseRequest& r) override
    {
        pedidas << r.class_name;
        rt::Application::instance().message().clear();
        rt::Application::instance().message().string_parm = respuestas.value(r.class_name);
        return true;
    }
    void drive(rt::Window& w) override { w.close(); }
    QStringList pedidas;
    QHash<QString, QString> respuestas; // by class: what a chooser answers, where a window needs it

};

// The letter of a text's mnemonic ("&Imprimir" → "I"), or "".
QString letra(const QString& texto)
{
    const QKeySequence m = QKeySequence::mnemonic(texto);
    if (m.isEmpty())
        return {};
    return QKeySequence(m[0].key()).toString();
}

// Each control of the window that shows a mnemonic, by its letter: buttons, group boxes, tabs,
// and labels of a control.
QMap<QString, QStringList> mnemonicos(QWidget* raiz)
{
    QMap<QString, QStringList> out;
    const auto anotar = [&](const QString& texto, const QString& quien) {
        if (const QString l = letra(texto); !l.isEmpty())
            out[l] << quien + QStringLiteral(" «") + texto + QStringLiteral("»");
    };
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        const QString quien = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            anotar(l->text(), quien);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            anotar(b->text(), quien);
        else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
            anotar(g->title(), quien);
        else if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                anotar(t->tabText(i), quien);
    }
    return out;
}

// Alt and a letter that the frame answers on every sheet: its menu titles' letters and the
// Alt shortcuts of its items (the sheet and report menus keep the same ones).
QStringList letras_del_marco(const rt::Menu& menu)
{
    QStringList out;
    for (const rt::MenuItem* titulo : menu.items())
        if (const QString l = letra(titulo->text()); !l.isEmpty())
            out << l;
    menu.for_each_descendant([&](rt::MenuItem& item) {
        const int codigo = item.shortcut();
        if (rt::ShortcutCode::answers_key(codigo) && (codigo & ~0xff) == rt::ShortcutCode::Alt)
            out << QKeySequence(rt::ShortcutCode::to_key_sequence(codigo)[0].key()).toString();
    });
    out.removeDuplicates();
    return out;
}

class Mnemonicos : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::gs_usuario = QStringLiteral("admin");
        ASSERT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas ORDER BY id_empresa"), {}, {qz::gs_empresa}), 0);
        marco = rt::Window::open_instance(std::make_unique<w_marco_de_letras>());
        ASSERT_NE(marco, nullptr);
        marco->widget()->setGeometry(50, 50, 1400, 900);
        // The reconciliation shows itself once it has a bank account and a month.
        QString cuenta;
        ASSERT_EQ(conexion.transaction()->select_into(
                      QStringLiteral("SELECT FIRST 1 id_cuentabancaria FROM cuentas_bancarias WHERE idf_empresa = ?"),
                      {qz::gs_empresa}, {cuenta}),
                  0);
        usuario.respuestas[QStringLiteral("w_seleccion_de_cuenta_bancaria")] = cuenta;
        usuario.respuestas[QStringLiteral("w_seleccion_de_periodo_conciliacion")] = QStringLiteral("1");
        previo = rt::Responder::current();
        rt::Responder::install(&usuario);
    }
    void TearDown() override
    {
        rt::Responder::install(previo);
        for (rt::Window* w : rt::Application::instance().open_windows())
            w->close();
        rt::Application::process_posted();
        qz::gs_usuario.clear();
        qz::gs_empresa.clear();
    }

    // Every window but the frame; one that closes only by a button of its own, by that button.
    void cerrar_todas()
    {
        for (rt::Window* w : rt::Application::instance().open_windows()) {
            if (w == marco || w->close())
                continue;
            for (const char* boton : {"cb_cancelar", "cb_no", "cb_ok", "cb_cerrar"})
                if (auto* b = w->widget()->findChild<QAbstractButton*>(QString::fromLatin1(boton)); b && b->isVisible()) {
                    b->click();
                    break;
                }
        }
        rt::Application::process_posted();
    }

    ConexionDePrueba conexion;
    rt::Window* marco = nullptr;
    Cualquiera usuario;
    rt::Responder* previo = nullptr;
};

} // namespace

// Within a window each letter is one control's; on a sheet (and anything else inside the
// frame) no letter is one the frame's menus answer, so Alt and a letter always does what the
// menus say.
TEST_F(Mnemonicos, EveryWindowsLettersAreItsOwnAndNoneIsTheFramesOnASheet)
{
    const QStringList del_marco = letras_del_marco(*marco->menu());
    // The frame's keys answer inside it and in the windows of its own that stand apart, but
    // not under a modal window.
    const auto responde_el_marco = [&](QWidget* arriba) {
        if (arriba == marco->main_window())
            return true;
        if (arriba->windowModality() != Qt::NonModal)
            return false;
        for (QWidget* p = arriba->parentWidget(); p; p = p->parentWidget())
            if (p == marco->main_window())
                return true;
        return false;
    };
    ASSERT_TRUE(del_marco.contains(QStringLiteral("B")) && del_marco.contains(QStringLiteral("I")));
    QStringList faltas;
    QStringList vistas;
    const auto revisar = [&](rt::Window& w) {
        if (&w == marco || vistas.contains(w.class_name()))
            return;
        vistas << w.class_name();
        const bool en_el_marco = responde_el_marco(w.widget()->window());
        const QMap<QString, QStringList> letras = mnemonicos(w.widget());
        for (auto it = letras.cbegin(); it != letras.cend(); ++it) {
            if (it.value().size() > 1)
                faltas << w.class_name() + QStringLiteral(": Alt+") + it.key() + QStringLiteral(" repetida en ") +
                              it.value().join(QStringLiteral(", "));
            if (en_el_marco && del_marco.contains(it.key()))
                faltas << w.class_name() + QStringLiteral(": Alt+") + it.key() + QStringLiteral(" es del menú, en ") +
                              it.value().join(QStringLiteral(", "));
        }
    };
    auto& registro = rt::ClassRegistry::instance();
    for (const QString& nombre : registro.names()) {
        std::unique_ptr<rt::Object> objeto = registro.create(nombre);
        auto* ventana = dynamic_cast<rt::Window*>(objeto.get());
        if (!ventana || ventana->window_type() == rt::WindowType::MdiFrame)
            continue;
        objeto.release();
        SCOPED_TRACE(nombre.toStdString());
        // A window that shows nothing without what its caller hands it gets it here.
        const rt::Value parametro = nombre == u"w_barras_de_botones" ? rt::Value(static_cast<rt::Object*>(marco)) : rt::Value();
        rt::Window::open_instance(std::unique_ptr<rt::Window>(ventana), marco, parametro);
        rt::Application::process_posted();
        for (rt::Window* abierta : rt::Application::instance().open_windows())
            revisar(*abierta);
        cerrar_todas();
    }
    // The response windows a window asks for, opened on their own.
    usuario.pedidas.removeDuplicates();
    for (const QString& nombre : std::as_const(usuario.pedidas)) {
        if (vistas.contains(nombre) || !registro.contains(nombre))
            continue;
        std::unique_ptr<rt::Object> objeto = registro.create(nombre);
        if (auto* ventana = dynamic_cast<rt::Window*>(objeto.get())) {
            objeto.release();
            rt::Window::open_instance(std::unique_ptr<rt::Window>(ventana), marco);
            rt::Application::process_posted();
            for (rt::Window* abierta : rt::Application::instance().open_windows())
                revisar(*abierta);
            cerrar_todas();
        }
    }
    EXPECT_GT(vistas.size(), 60) << vistas.join(u' ').toStdString();
    for (const char* clase : {"w_documentos_contables", "w_reconciliacion", "w_barras_de_botones", "w_imprimir_reporte", "wp_basica"})
        EXPECT_TRUE(vistas.contains(QString::fromLatin1(clase))) << clase << " was not opened";
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
}
