/*
 * Checks how a frame loads, changes, reloads and closes the open company, with the same tests run
 * on two frame classes. A scripted answer takes the place of the company chooser; the frame then
 * fills the qz globals and n_empresa_actual emits cambiada. The fixture copies the globals at each
 * signal, so a test can check both how many notices went out and what a listener would have read
 * at that moment. Connection, database check, version and login functions are overridden, which
 * leaves the company choice as the step of start-up under test. Answers must be scripted before
 * the event that asks for them.
 */
#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/FunctionOverride.h"
#include "testing/Answers.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QObject>

using rt::testing::Answers;

namespace {

// What a window that follows the open company sees each time it is told.
struct Aviso {
    // Values are copied, so a snapshot keeps what the globals held at its notice even after they
    // change. The defaults, empty strings and zeros, make Aviso{} the expected picture when no
    // company is open.
    QString empresa, nombre, nit, mascara, edicion, moneda;
    std::int16_t valor = 0, niveles = 0;
    bool operator==(const Aviso&) const = default;
};

// The list is matched to the fields by position. Six of them are strings, so a swapped pair would
// still compile and only show up as a failed comparison.
Aviso aviso_actual()
{
    return {qz::gs_empresa,       qz::gs_nombre_empresa,  qz::gs_nit_empresa,     qz::gs_mascara_cuenta,
            qz::gs_mascara_edicion_cuenta, qz::gs_moneda_empresa, qz::gi_valor_de_mascara, qz::gi_niveles_cuenta};
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside Aviso.
// Without it a failed comparison would print the object's raw bytes.
void PrintTo(const Aviso& a, std::ostream* os)
{
    *os << a.empresa.toStdString() << " | " << a.nombre.toStdString() << " | " << a.nit.toStdString() << " | "
        << a.mascara.toStdString() << " | " << a.edicion.toStdString() << " | " << a.moneda.toStdString() << " | " << a.valor
        << " | " << a.niveles;
}

// Each frame titles itself its own way; the company load is the same in both.
struct Marco {
    const char* clase;
    // Plain function pointers, which the lambdas below can fill because they capture nothing.
    QString (*con_empresa)(const QString& nombre);
    QString (*sin_empresa)();
};

// The first frame's title carries the NIT 111111-1, so con_empresa fits only a company with that
// number, here SEGUNDA. Spaces and brackets are compared exactly. The order counts too: the suite
// names its runs by index.
const Marco k_marcos[] = {
    {"w_zudevirare_frame",
     [](const QString& nombre) { return QStringLiteral("Quarzelo Contador 2.25.0423a [111111-1] ") + nombre; },
     [] { return QStringLiteral("Quarzelo Contador 2.25.0423a [admin ]"); }},
    {"w_zudevirare_frame_backup",
     [](const QString& nombre) { return QStringLiteral("Quarzelo Contador (2.25.0423a ) ") + nombre + QStringLiteral("  [admin ] "); },
     [] { return QStringLiteral("Quarzelo Contador (2.25.0423a )   [admin ] "); }},
};

// A sheet with unsaved work: its close asks, and Cancel keeps it open.
class w_hoja_con_cambios : public rt::Window {
public:
    w_hoja_con_cambios() : rt::Window(rt::WindowType::MdiSheet)
    {
        set_class_name(QStringLiteral("w_hoja_con_cambios"));
        // The box returns the position of the button: 1 yes, 2 no, 3 cancel. Only 3 becomes a
        // result of 1, which stops the close; the other two give 0 and let the sheet go.
        define_event(QStringLiteral("closequery"), [](const rt::Args&) {
            const int respuesta = rt::message_box(QStringLiteral("Documentos"), QStringLiteral("¿Desea grabar los cambios?"),
                                                  rt::Icon::Question, rt::Buttons::YesNoCancel);
            return rt::Value(std::int32_t(respuesta == 3 ? 1 : 0));
        });
    }
};

// A side panel of the frame, which stays whatever company is open.
class w_panel_de_prueba : public rt::Window {
public:
    w_panel_de_prueba() : rt::Window(rt::WindowType::Popup)
    {
        set_class_name(QStringLiteral("w_panel_de_prueba"));
        // This mark is what sets the panel apart from the sheets: the last test expects it to stay
        // open through each change of company.
        set_side_panel(true);
    }
};

// Items that need an open company, in three menus of the frame.
const QStringList k_items_de_empresa = {"m_nomenclatura", "m_períodoscontables", "m_formularios"};

class EmpresaActualTest : public ::testing::TestWithParam<Marco> {
protected:
    void SetUp() override
    {
        // No application object runs its open event here, so the fixture sets the version and
        // program name that the expected titles contain.
        qz::gs_version = QStringLiteral("2.25.0423a");
        qz::gs_titulo_programa = QStringLiteral("Quarzelo Contador");
        rt::Transaction* tr = conexion_.transaction();
        // A second company whose every value differs from the demo company's.
        ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit, mascara_cuenta, idf_moneda) "
                                             "VALUES ('SEGUNDA', 'Segunda, S.A.', '111111-1', '##-##-#', 'GTQ')")),
                  0)
            << tr->sql_err_text().toStdString();
        tr->commit();
        // The snapshot is taken inside the handler, while the signal is being emitted. If the
        // frame gave notice before the last global was set, the copy would show the half-filled
        // state.
        QObject::connect(&n_empresa_actual::instance(), &n_empresa_actual::cambiada, &receptor_,
                         [this] { avisos_.append(aviso_actual()); });
    }

    // Opens the frame and runs its start-up, which chooses `empresa`; a box, when given, is the
    // only one expected.
    w_zudevirare_frame* abrir(const QString& empresa, const QString& caja = {})
    {
        Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa);
        if (!caja.isEmpty())
            answers.box(caja, 1);
        // The cast needs both frame classes to be w_zudevirare_frame or derived from it; otherwise
        // it gives null and the expectation below fails.
        auto* frame = dynamic_cast<w_zudevirare_frame*>(rt::Window::open(QString::fromLatin1(GetParam().clase)));
        EXPECT_NE(frame, nullptr);
        // The company choice of the start-up is still queued when open() returns. It has to run
        // while the script is alive, and before all_used() is checked.
        rt::Application::process_posted();
        EXPECT_TRUE(answers.all_used());
        return frame;
    }
    // Chooses `empresa` again; a box, when given, is the only one expected.
    void elegir(w_zudevirare_frame* frame, const QString& empresa, const QString& caja = {})
    {
        Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), empresa);
        if (!caja.isEmpty())
            answers.box(caja, 1);
        // The event runs to its end within this call, so the script can be checked straight
        // afterwards without draining the queue.
        frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        EXPECT_TRUE(answers.all_used());
    }
    static QStringList habilitados(const w_zudevirare_frame* frame)
    {
        // Keeps the order of k_items_de_empresa, so the result can be compared directly with that
        // whole list or with an empty one.
        QStringList si;
        for (const QString& item : k_items_de_empresa)
            if (frame->menu()->find(item)->enabled())
                si.append(item);
        return si;
    }
    static void cerrar(w_zudevirare_frame* frame)
    {
        // Closes without the quit question, for which no answer is scripted here.
        frame->ib_salir_sin_confirmar = true;
        frame->close();
        rt::Application::process_posted();
    }

    ConexionDePrueba conexion_;
    // Ties the signal connection to the fixture's life. The emitter is a shared instance that
    // outlives the test; when this object is destroyed Qt drops the connection, so a later notice
    // cannot call a lambda whose fixture is gone.
    QObject receptor_;
    QList<Aviso> avisos_;
    // Returns 1, the result for a connection made, so that start-up goes on; the database itself
    // comes from conexion_. The login override below supplies the admin that appears in the titles
    // without a company.
    FunctionOverride conectar_{QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return rt::Value(std::int16_t(1)); }};
    FunctionOverride revisar_{QStringLiteral("f_revisar_base_de_datos"), [](const rt::Args&) { return rt::Value(); }};
    FunctionOverride version_{QStringLiteral("f_ultima_version"), [](const rt::Args&) { return rt::Value(QString()); }};
    FunctionOverride login_{QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("admin")); }};
};

// The edit mask is the account mask with each # turned into @, so ##-##-# gives @@-@@-@. The last
// number counts the groups between separators: ##, ## and # make 3 levels.
const Aviso k_segunda{"SEGUNDA", "Segunda, S.A.", "111111-1", "##-##-#", "@@-@@-@", "GTQ", 3, 3};

} // namespace

TEST_P(EmpresaActualTest, GoodLoadSetsEveryValueAndTellsOncePerChange)
{
    auto* frame = abrir(QStringLiteral("SEGUNDA"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), GetParam().con_empresa(QStringLiteral("Segunda, S.A.")));
    EXPECT_EQ(aviso_actual(), k_segunda);
    EXPECT_EQ(habilitados(frame), k_items_de_empresa);
    // One notice for the whole load, not one for each global that was set.
    ASSERT_EQ(avisos_.size(), 1);
    EXPECT_EQ(avisos_[0], k_segunda) << "told with every value already in place";

    elegir(frame, QString()); // closing the chooser without a choice loads the same company again
    EXPECT_EQ(avisos_.size(), 1) << "nothing changed, nobody is told";

    // The company edited elsewhere, then loaded again.
    rt::Transaction* tr = conexion_.transaction();
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE empresas SET nombre = 'Segunda Renombrada, S.A.', mascara_cuenta = '#.#' "
                                         "WHERE id_empresa = 'SEGUNDA'")),
              0);
    tr->commit();
    // Reloads the company already open without going through the chooser, hence no script. The new
    // mask #.# has two groups, which gives @.@ and 2 levels below.
    frame->trigger_event(QStringLiteral("ue_recargar_empresa"));
    ASSERT_EQ(avisos_.size(), 2);
    EXPECT_EQ(avisos_[1].nombre, QStringLiteral("Segunda Renombrada, S.A."));
    EXPECT_EQ(avisos_[1].edicion, QStringLiteral("@.@"));
    EXPECT_EQ(avisos_[1].niveles, 2);

    Answers ninguna; // the older frame does not warn; the frame does
    ninguna.respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("(NULL!ID)"));
    if (QString::fromLatin1(GetParam().clase) == u"w_zudevirare_frame")
        ninguna.box(QStringLiteral("No se ha seleccionado empresa"), 1);
    frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    ASSERT_EQ(avisos_.size(), 3);
    EXPECT_EQ(avisos_[2], Aviso{}) << "closing the company clears all of it at once";
    EXPECT_EQ(frame->title(), GetParam().sin_empresa());
    EXPECT_EQ(habilitados(frame), QStringList());
    cerrar(frame);
}

TEST_P(EmpresaActualTest, FailedLoadKeepsNothingOfAnyCompany)
{
    auto* frame = abrir(QStringLiteral("SEGUNDA"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(qz::gs_empresa, QStringLiteral("SEGUNDA"));

    // No row has this key, so the load fails after SEGUNDA was already open. The frame must end
    // with no company rather than fall back to the previous one.
    elegir(frame, QStringLiteral("NO-EXISTE"), QStringLiteral("No puedo recuperar los datos de la empresa"));
    EXPECT_EQ(aviso_actual(), Aviso{}) << "no key of the failed company, no value of the one open before";
    EXPECT_EQ(frame->title(), GetParam().sin_empresa());
    EXPECT_EQ(habilitados(frame), QStringList());
    // One notice for opening SEGUNDA and one for its values being cleared. The second failure goes
    // from empty to empty, so the count stays at 2 until the good choice makes it 3.
    EXPECT_EQ(avisos_.size(), 2);

    // Failing again changes nothing; a good choice afterwards opens the company whole.
    elegir(frame, QStringLiteral("NO-EXISTE"), QStringLiteral("No puedo recuperar los datos de la empresa"));
    EXPECT_EQ(avisos_.size(), 2);
    elegir(frame, QStringLiteral("SEGUNDA"));
    EXPECT_EQ(aviso_actual(), k_segunda);
    EXPECT_EQ(habilitados(frame), k_items_de_empresa);
    EXPECT_EQ(frame->title(), GetParam().con_empresa(QStringLiteral("Segunda, S.A.")));
    EXPECT_EQ(avisos_.size(), 3);
    cerrar(frame);
}

TEST_P(EmpresaActualTest, FailedLoadAtStartUpLeavesTheFrameWithoutACompany)
{
    auto* frame = abrir(QStringLiteral("NO-EXISTE"), QStringLiteral("No puedo recuperar los datos de la empresa"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(aviso_actual(), Aviso{});
    EXPECT_EQ(frame->title(), GetParam().sin_empresa());
    EXPECT_EQ(habilitados(frame), QStringList());
    EXPECT_TRUE(avisos_.isEmpty()) << "nothing was open, nothing changed";
    cerrar(frame);
}

TEST_P(EmpresaActualTest, AnotherCompanyOrNoneClosesTheWindowsOfTheOneOpenFirstAndACancelStopsTheChange)
{
    // Windows are opened by class name, so both test classes must be registered before the first
    // open.
    auto& clases = rt::ClassRegistry::instance();
    clases.register_class<w_hoja_con_cambios>(QStringLiteral("w_hoja_con_cambios"));
    clases.register_class<w_panel_de_prueba>(QStringLiteral("w_panel_de_prueba"));
    rt::Transaction* tr = conexion_.transaction();
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit, mascara_cuenta, idf_moneda) "
                                         "VALUES ('TERCERA', 'Tercera, S.A.', '222222-2', '#.#', 'GTQ')")),
              0)
        << tr->sql_err_text().toStdString();
    tr->commit();
    auto* frame = abrir(QStringLiteral("SEGUNDA"));
    ASSERT_NE(frame, nullptr);
    // A weak reference turns null when the window is destroyed, so the checks can ask for the
    // window and its open state without touching a dead pointer.
    rt::WeakRef<rt::Window> panel(rt::Window::open(QStringLiteral("w_panel_de_prueba"), frame));
    ASSERT_TRUE(panel.get());

    struct Caso {
        const char* nombre;
        QString eleccion;     // the chooser's answer
        int boton;            // the sheet's question: 1 save, 2 do not save, 3 cancel (0: not asked)
        bool hoja_abierta;    // the sheet after the choice
        QString empresa;      // the company open after the choice
    };
    const QString otra = QStringLiteral("TERCERA");
    const bool avisa = QString::fromLatin1(GetParam().clase) == u"w_zudevirare_frame";
    // The first four cases must leave SEGUNDA open with its sheet, two because the question is
    // cancelled and two because the company does not change. The last two go through, once without
    // saving and once saving.
    for (const Caso& c : {Caso{"otra_cancelada", otra, 3, true, "SEGUNDA"},
                          Caso{"sin_empresa_cancelada", "(NULL!ID)", 3, true, "SEGUNDA"},
                          Caso{"la_misma", "SEGUNDA", 0, true, "SEGUNDA"},
                          Caso{"la_misma_sin_elegir", "", 0, true, "SEGUNDA"},
                          Caso{"otra", otra, 2, false, otra},
                          Caso{"sin_empresa", "(NULL!ID)", 1, false, ""}}) {
        SCOPED_TRACE(c.nombre);
        // Needed after a case that really changed the company: "otra" leaves TERCERA open, so
        // "sin_empresa" first goes back to SEGUNDA. No sheet is open at this point, so only the
        // chooser needs an answer.
        if (qz::gs_empresa != u"SEGUNDA")
            elegir(frame, QStringLiteral("SEGUNDA"));
        ASSERT_EQ(qz::gs_empresa, QStringLiteral("SEGUNDA"));
        const QString titulo = frame->title();
        rt::WeakRef<rt::Window> hoja(rt::Window::open_sheet(QStringLiteral("w_hoja_con_cambios"), frame));
        ASSERT_TRUE(hoja.get());
        Answers answers;
        answers.respond(QStringLiteral("w_seleccion_de_empresa"), c.eleccion);
        // With 0 no box is scripted, since choosing the same company must not ask about the sheet.
        // Otherwise all_used() also proves that the question was put.
        if (c.boton != 0)
            answers.box(QStringLiteral("¿Desea grabar los cambios?"), c.boton);
        if (c.empresa.isEmpty() && avisa)
            answers.box(QStringLiteral("No se ha seleccionado empresa"), 1);
        // In "otra_cancelada" the chooser gives TERCERA, the sheet's question gets 3 and
        // closequery returns 1, so the sheet stays and gs_empresa is still SEGUNDA. In "otra" the
        // answer 2 lets the sheet close, and TERCERA is loaded.
        frame->trigger_event(QStringLiteral("ue_seleccionar_empresa"));
        EXPECT_TRUE(answers.all_used());
        rt::Application::process_posted();
        EXPECT_EQ(hoja.get() && hoja->is_open(), c.hoja_abierta);
        EXPECT_EQ(qz::gs_empresa, c.empresa);
        if (c.hoja_abierta) {
            EXPECT_EQ(frame->title(), titulo) << "a change that did not happen leaves the frame as it was";
        }
        EXPECT_TRUE(panel.get() && panel->is_open()) << "the side panels belong to no company";
        // Cases that keep the sheet must not pass it on: the next one would have two sheets asking
        // and only one answer scripted. Button 2 closes it without saving.
        if (rt::Window* h = hoja.get(); h && h->is_open()) {
            Answers cerrar_hoja;
            cerrar_hoja.box(QStringLiteral("¿Desea grabar los cambios?"), 2);
            h->close();
        }
        rt::Application::process_posted();
    }
    cerrar(frame);
    // The registry is shared by the whole process and this test runs once per frame, so the names
    // are taken out again for the next run to register.
    clases.unregister_class(QStringLiteral("w_hoja_con_cambios"));
    clases.unregister_class(QStringLiteral("w_panel_de_prueba"));
}

// Runs each of the four tests once per entry of k_marcos, eight runs in all. GoogleTest requires
// distinct names, so a third frame would need a name of its own here.
INSTANTIATE_TEST_SUITE_P(Marcos, EmpresaActualTest, ::testing::ValuesIn(k_marcos),
                         [](const ::testing::TestParamInfo<Marco>& p) {
                             return p.index == 0 ? std::string("Marco") : std::string("MarcoAnterior");
                         });
