/*
 * Checks the system dialogs as the user meets them: Spanish button texts, a printer setup that
 * does not offer to print, the accessible role of response windows, and the folder where file
 * dialogs start. Response windows and file dialogs are answered by an Answers object, whose record
 * of requests is then inspected.
 */
#include "core/ClassRegistry.h"
#include "testing/Answers.h"
#include "win/FileDialog.h"
#include "win/PrinterSetup.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialogButtonBox>
#include <QDir>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>

using rt::testing::Answers;

namespace {

// Button texts carry an ampersand before the mnemonic letter, which would spoil a plain
// comparison.
QString sin_mnemonico(QString texto) { return texto.remove(u'&'); }

// An empty response window, since its accessible role is all the test looks at.
class w_pregunta_accesible : public rt::Window {
public:
    w_pregunta_accesible() : rt::Window(rt::WindowType::Response) { set_class_name(QStringLiteral("w_pregunta_accesible")); }
};

} // namespace

TEST(DialogosDelSistema, LosDialogosDeQtHablanEspanol)
{
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(sin_mnemonico(botones.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancelar"));
    EXPECT_EQ(sin_mnemonico(botones.button(QDialogButtonBox::Open)->text()), QStringLiteral("Abrir"));
}

TEST(DialogosDelSistema, LaConfiguracionDeImpresionNoOfreceImprimir)
{
    const auto dialogo = rt::PrinterSetup::dialog(nullptr);
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Configuración de impresión"));
    QStringList textos;
    // The dialog is not shown here, so isVisible() would be false for all its buttons.
    // isVisibleTo() tells which ones would appear with it.
    for (const QPushButton* b : dialogo->findChildren<QPushButton*>())
        if (b->isVisibleTo(dialogo.get()))
            textos.append(sin_mnemonico(b->text()));
    EXPECT_TRUE(textos.contains(QStringLiteral("Aceptar"))) << textos.join(u',').toStdString();
    for (const QString& t : textos) {
        EXPECT_NE(t, QStringLiteral("Print"));
        EXPECT_NE(t, QStringLiteral("Imprimir"));
    }
}

TEST(DialogosDelSistema, UnaVentanaDeRespuestaEsUnDialogoParaLosLectoresDePantalla)
{
    // open_response looks the window up by its class name, so the class must be registered first.
    rt::ClassRegistry::instance().register_class<w_pregunta_accesible>(QStringLiteral("w_pregunta_accesible"));
    Answers answers;
    // The callback gets the window while it is open, which is when its accessible interface can be
    // asked for, and must close it itself.
    answers.drive(QStringLiteral("w_pregunta_accesible"), [](rt::Window& w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.widget());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Dialog);
        w.close();
    });
    rt::Window::open_response(QStringLiteral("w_pregunta_accesible"));
}

TEST(DialogosDelSistema, LosDialogosDeArchivoNuncaEmpiezanEnLaCarpetaDeTrabajo)
{
    QTemporaryDir trabajo;
    QTemporaryDir elegida;
    const QString antes = QDir::currentPath();
    // Working in an empty temporary folder makes a dialog that starts in the current directory
    // easy to tell from one that does not.
    QDir::setCurrent(trabajo.path());

    Answers answers;
    answers.cancel_file();
    rt::FileDialog::open(QStringLiteral("Abrir"), QStringLiteral("Todos (*)"));
    // For a file request, parm holds the path proposed to the user: a folder, or a folder and name
    // when saving.
    const QString inicio = answers.shown().last().parm.to_string();
    EXPECT_EQ(inicio, rt::FileDialog::start_folder());
    EXPECT_FALSE(inicio.startsWith(trabajo.path()));
    EXPECT_TRUE(QDir(inicio).exists());

    // The folder of the file chosen is where the next one starts; a bare name is proposed there.
    answers.file(QDir(elegida.path()).filePath(QStringLiteral("libro.qzp")));
    rt::FileDialog::open(QStringLiteral("Abrir"), QStringLiteral("Todos (*)"));
    answers.cancel_file();
    rt::FileDialog::save(QStringLiteral("Guardar"), QStringLiteral("Todos (*)"), QStringLiteral("reporte.pdf"));
    EXPECT_EQ(answers.shown().last().parm.to_string(), QDir(elegida.path()).filePath(QStringLiteral("reporte.pdf")));
    // A folder named by the program is kept as it is.
    answers.cancel_file();
    rt::FileDialog::open(QStringLiteral("Abrir"), QStringLiteral("Todos (*)"), QStringLiteral("/tmp"));
    EXPECT_EQ(answers.shown().last().parm.to_string(), QStringLiteral("/tmp"));
    // Put back before the temporary folders are deleted, so that later tests do not run in a
    // directory that no longer exists.
    QDir::setCurrent(antes);
}
