/*
 * Drives a modal profile picker as a user would and checks its two results: the key it answers and
 * the name it leaves in gs_perfil_nombre. Each test writes an ini file with listado(), then
 * elegir() opens the window on that file, runs the given steps inside it and returns the answer.
 * Accepting answers the current row's key and rewrites the global name; cancelling answers an
 * empty string and leaves the name alone. SetUp therefore presets the name to "Anterior", so an
 * untouched name can be told from an emptied one.
 */
#include "AccesoTest.h"

#include "access/w_seleccion_de_perfil.h"
#include "app/globals.h"
#include "support/TestEnvironment.h"
#include "testing/Answers.h"

#include <QLabel>
#include <QPushButton>

using namespace acceso;

namespace {

// Section d exists but has no Nombre, which is a different case from a key with no section at all.
// [Perfiles] is left out here and added by listado(), so this text alone is the file without a
// list.
const QByteArray k_secciones = "[a]\nNombre=Alfa\n[b]\nNombre=Beta\n[c]\nNombre=Gama\n[d]\nFuenteDeDatos=Otra\n";

struct Fila {
    QString perfil;
    QString nombre;
    bool operator==(const Fila&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The quotes make
// blanks visible: the key "a " without a name prints as "a "/"".
void PrintTo(const Fila& f, std::ostream* os) { *os << '"' << f.perfil.toStdString() << "\"/\"" << f.nombre.toStdString() << '"'; }

class SeleccionDePerfil : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All tests share one path, so a file left by an interrupted run is removed before the
        // test as well as after it.
        QFile::remove(archivo_);
        qz::gs_perfil_nombre = QStringLiteral("Anterior");
    }
    void TearDown() override { QFile::remove(archivo_); }

    // The value goes in raw, without quotes or trimming, so blanks and separators at either end
    // reach the file as the case wrote them.
    void listado(const QByteArray& valor) { escribir_archivo(archivo_, k_secciones + "[Perfiles]\nListado=" + valor + "\n"); }

    // The steps are registered before open_response because the answer is read as soon as that
    // call returns; trabajo must therefore close the window itself. The cast is to a reference, so
    // a window of another type throws instead of passing a null.
    QString elegir(const std::function<void(w_seleccion_de_perfil&)>& trabajo)
    {
        rt::testing::Answers usuario;
        usuario.drive(QStringLiteral("w_seleccion_de_perfil"),
                      [&](rt::Window& w) { trabajo(dynamic_cast<w_seleccion_de_perfil&>(w)); });
        rt::Window::open_response(QStringLiteral("w_seleccion_de_perfil"), archivo_);
        return respuesta();
    }

    static QList<Fila> filas(w_seleccion_de_perfil& w)
    {
        QList<Fila> out;
        for (int f = 1; f <= w.dw_1()->row_count(); ++f)
            out.append({w.dw_1()->get_item_string(f, u"perfil"), w.dw_1()->get_item_string(f, u"nombre")});
        return out;
    }

    // Gathers every highlighted row, not just the current one, so a highlight left behind after
    // moving from row 1 to row 2 shows up as {1, 2}.
    static QList<int> resaltadas(w_seleccion_de_perfil& w)
    {
        QList<int> out;
        for (int f = 1; f <= w.dw_1()->row_count(); ++f)
            if (w.dw_1()->is_selected(f))
                out.append(f);
        return out;
    }

    QString archivo_ = TestEnvironment::data_dir() + QStringLiteral("/perfiles_de_prueba.ini");
};

} // namespace

TEST_F(SeleccionDePerfil, ElListadoSeParteEnCadaPuntoYComa)
{
    QByteArray largo(300, 'x');
    QByteArray muchos;
    QList<Fila> muchas_filas;
    // Each key has 10 characters and a separator between keys, 329 in all. Offset 255 falls inside
    // perfil_124, so a reader that stopped there would lose perfil_125 to perfil_130.
    for (int i = 1; i <= 30; ++i) {
        const QByteArray clave = "perfil_" + QByteArray::number(100 + i);
        muchos += (i > 1 ? ";" : "") + clave;
        muchas_filas.append({QString::fromLatin1(clave), QString()});
    }
    struct Caso {
        const char* que;
        QByteArray valor;
        QList<Fila> esperadas;
    };
    // Together the cases fix the rule: a ; ends a key, what follows the last ; counts only if it
    // is not blank, and a key already listed is not added again. So ";;" gives two empty keys, the
    // second is a repeat, and one row remains. Blanks around a key are kept, which is why "a "
    // finds no section and has no name.
    const QList<Caso> casos = {
        {"tres claves con su nombre", "a;b;c", {{"a", "Alfa"}, {"b", "Beta"}, {"c", "Gama"}}},
        {"un hueco da una clave vacía", "a;;b", {{"a", "Alfa"}, {"", ""}, {"b", "Beta"}}},
        {"un ; al principio", ";a", {{"", ""}, {"a", "Alfa"}}},
        {"un ; al final no añade nada", "a;b;", {{"a", "Alfa"}, {"b", "Beta"}}},
        {"ni con blancos detrás", "a;b; ", {{"a", "Alfa"}, {"b", "Beta"}}},
        {"los blancos son parte de la clave", "a ; b", {{"a ", ""}, {" b", ""}}},
        {"solo separadores: una clave vacía, una vez", ";;", {{"", ""}}},
        {"una clave repetida se muestra una vez", "a;b;a", {{"a", "Alfa"}, {"b", "Beta"}}},
        {"sección sin Nombre o sin sección", "d;x;b", {{"d", ""}, {"x", ""}, {"b", "Beta"}}},
        {"un valor de 300 caracteres es una clave", largo, {{QString::fromLatin1(largo), ""}}},
        {"las claves después del carácter 255 cuentan", muchos, muchas_filas},
        {"blancos solos", "   ", {}},
        {"vacío", "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        listado(c.valor);
        // The rows are compared inside the steps, while the window is still open; the outer check
        // is on the answer that cancelling gives.
        EXPECT_EQ(elegir([&](w_seleccion_de_perfil& w) {
                      EXPECT_EQ(filas(w), c.esperadas);
                      User::click(w.pb_cancelar());
                  }),
                  QString());
    }
    // The list is missing altogether here, unlike the cases above, where it is present but may be
    // blank.
    escribir_archivo(archivo_, k_secciones);
    elegir([](w_seleccion_de_perfil& w) {
        EXPECT_EQ(w.dw_1()->row_count(), 0) << "sin [Perfiles]";
        User::click(w.pb_cancelar());
    });
    QFile::remove(archivo_);
    elegir([](w_seleccion_de_perfil& w) {
        EXPECT_EQ(w.dw_1()->row_count(), 0) << "sin archivo";
        EXPECT_FALSE(w.st_1()->text().isEmpty());
        User::click(w.pb_cancelar());
    });
    // Every opening in this test was cancelled, so the preset name has to survive them all.
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Anterior"));
}

TEST_F(SeleccionDePerfil, AceptarContestaLaFilaActualYDejaSuNombre)
{
    listado("a;b;c");
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) {
                  EXPECT_EQ(w.dw_1()->get_row(), 1) << "la primera fila queda como actual al llenar";
                  EXPECT_EQ(resaltadas(w), QList<int>{1});
                  // One step down from row 1 makes row 2 current, hence the answer "b" and the
                  // name "Beta" below.
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Down);
                  EXPECT_EQ(resaltadas(w), QList<int>{2}) << "solo la fila actual se resalta";
                  User::click(w.pb_aceptar());
              }),
              QStringLiteral("b"));
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Beta"));

    // A profile without "Nombre" empties the name.
    listado("d;a");
    // Accepts row 1 without moving. The name goes from "Beta" to empty, so a missing Nombre
    // overwrites the earlier name instead of leaving it.
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) { User::click(w.pb_aceptar()); }), QStringLiteral("d"));
    EXPECT_EQ(qz::gs_perfil_nombre, QString());
}

TEST_F(SeleccionDePerfil, EnterAceptaDosPasosDespuesLaFilaEnQueEstaba)
{
    listado("a;b;c");
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) {
                  // The weak reference turns null when the window is destroyed, which lets the
                  // steps ask whether it is still open without touching w.
                  rt::WeakRef<rt::Window> ventana(&w);
                  QWidget* grilla = User::keyboard(*w.dw_1());
                  User::key(grilla, Qt::Key_Down);
                  User::key(grilla, Qt::Key_A);
                  EXPECT_TRUE(ventana) << "otra tecla no hace nada";
                  User::key(grilla, Qt::Key_Return);
                  EXPECT_TRUE(ventana) << "el aceptar espera dos pasos";
                  // Asks the window's own widget for its focus child, which does not depend on the
                  // window being the active one.
                  EXPECT_EQ(w.widget()->focusWidget(), w.pb_aceptar());
                  EXPECT_EQ(w.dw_1()->get_row(), 2) << "la grilla no baja con Enter";
                  // Runs the posted accept. The window is gone afterwards, so neither w nor grilla
                  // may be used past this point.
                  rt::Application::process_posted();
                  EXPECT_FALSE(ventana);
              }),
              QStringLiteral("b"));
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Beta"));
}

TEST_F(SeleccionDePerfil, DobleClicAceptaLaFilaActual)
{
    listado("a;b;c");
    // The double click lands on row 3 while row 1 is current, so the answer "c" shows that the
    // click moves the current row before accepting it.
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) { User::double_click_at(*w.dw_1(), User::object(*w.dw_1(), QStringLiteral("nombre"), 3)); }),
              QStringLiteral("c"));
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Gama"));

    // Below the rows: the row that was current.
    listado("a;b");
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) {
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Down);
                  const QWidget* vp = w.dw_1()->canvas()->viewport();
                  // Four pixels above the bottom edge lies beneath the two rows. The click hits no
                  // row, so row 2, reached with the Down key, is the one accepted.
                  User::double_click_at(*w.dw_1(), QPoint(vp->width() / 2, vp->height() - 4));
              }),
              QStringLiteral("b"));
}

TEST_F(SeleccionDePerfil, CancelarOLaBarraDeTituloContestanVacioSinTocarElNombre)
{
    listado("a;b;c");
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) {
                  // Moves off the first row, so that there is a deliberate choice for cancelling
                  // to discard.
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Down);
                  User::click(w.pb_cancelar());
              }),
              QString());
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Anterior"));
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) {
                  rt::WeakRef<rt::Window> ventana(&w);
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Down);
                  w.widget()->close(); // the title bar's close box
                  rt::Application::process_posted();
                  EXPECT_FALSE(ventana);
              }),
              QString());
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Anterior"));
}

TEST_F(SeleccionDePerfil, SinPerfilesSoloCancelarCierra)
{
    listado("  ");
    EXPECT_EQ(elegir([](w_seleccion_de_perfil& w) {
                  rt::WeakRef<rt::Window> ventana(&w);
                  // Tries both ways to accept, the button and Enter, on an empty grid. Enter works
                  // through posted steps, so the queue is drained before the window is checked.
                  User::click(w.pb_aceptar());
                  User::key(User::keyboard(*w.dw_1()), Qt::Key_Return);
                  rt::Application::process_posted();
                  EXPECT_TRUE(ventana) << "sin fila actual no se acepta nada";
                  User::click(w.pb_cancelar());
              }),
              QString());
    EXPECT_EQ(qz::gs_perfil_nombre, QStringLiteral("Anterior"));
}
