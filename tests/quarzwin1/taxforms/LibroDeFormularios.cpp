/*
 * Builds a small set of books for tests of the monthly forms window, and gives them helpers to run
 * SQL, read results and open the window. SetUp commits a company with accounts, document types, a
 * year, three months and two form documents, then sets the current user and company. Reading goes
 * through a second connection, so it sees what was committed and not what the test's own
 * transaction still holds. TearDown discards unsaved edits and closes the windows before clearing
 * those globals.
 */
#include "LibroDeFormularios.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "taxforms/w_periodos_mensuales_formularios.h"
#include "testing/Answers.h"
#include "win/Keyboard.h"
#include "win/Window.h"

#include <QDate>

void LibroDeFormularios::SetUp()
{
    QString tipo;
    // The account type is taken from the database, which must already hold at least one; without
    // it the accounts below cannot be inserted.
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_tipo_de_cuenta FROM tipos_de_cuenta"), {}, {tipo}), 0);
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES (?, 'Formularios de Prueba, S.A.', '1-1')"), {empresa});
    for (const char* c : {"A", "B", "C"})
        ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                "idf_tipo_de_cuenta) VALUES (?, ?, ?, ?, 1, ?)"),
                 {QStringLiteral("C") + QLatin1String(c), empresa, QString::fromLatin1(c), QStringLiteral("Cuenta ") + QLatin1String(c),
                  tipo});
    ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                            "VALUES ('T1', ?, 'PARTIDA', 'Partida de diario')"),
             {empresa});
    // The only type marked 'S' in formularios; the form documents below use it, while T1 is an
    // ordinary type.
    ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, formularios) "
                            "VALUES ('TF', ?, 'FORMULARIOS', 'Formularios del mes', 'S')"),
             {empresa});
    ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, nombre_corto) "
                            "VALUES ('Y2024', ?, 2024, '2024', 'Año fiscal 2024', '2024')"),
             {empresa});
    const char* const meses[] = {"Enero", "Febrero", "Marzo"};
    // February is the closed month ('N') and the other two are open. For c = 2 the row is P02 with
    // sequence 202402.
    for (int c = 1; c <= 3; ++c)
        ejecutar(QStringLiteral("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                                "secuencia, nombre_corto, nombre, mes, periodo_abierto) VALUES (?, 'Y2024', ?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("P0%1").arg(c), empresa, std::int16_t(c), 202400 + c, QString::fromLatin1(meses[c - 1]),
                  QString::fromLatin1(meses[c - 1]) + QStringLiteral(" de 2024"), QDate(2024, c, 1),
                  QString::fromLatin1(c == 2 ? "N" : "S")});
    // An open and a closed month each get a document, and March gets none. The constants must name
    // periods inserted above.
    for (const QString& periodo : {k_enero, k_febrero}) {
        const QString doc = QStringLiteral("F") + periodo;
        ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, form_iva_numero, form_iva_valor) "
                                "VALUES (?, ?, ?, 1, 'TF', '2024-01-31', '12345', 980.50)"),
                 {doc, empresa, periodo});
        // The document goes in before its lines, which refer to it. This debit of 100 to account
        // CA is balanced by the credit to CB.
        ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, 1, 'CA', 100, 0)"),
                 {doc + QStringLiteral("-1"), doc, empresa});
        ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, 2, 'CB', 0, 100)"),
                 {doc + QStringLiteral("-2"), doc, empresa});
    }
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = empresa;
}

void LibroDeFormularios::TearDown()
{
    // Keys a test left pressed would otherwise carry over into the next one.
    rt::Keyboard::release_all();
    for (rt::Window* w : rt::Application::instance().open_windows()) {
        // What a test left unsaved goes without asking.
        if (auto* f = dynamic_cast<w_periodos_mensuales_formularios*>(w)) {
            f->dw_1()->reset();
            f->dw_2()->reset();
        }
        w->close();
    }
    // Runs what the closing posted while the user and company are still set.
    rt::Application::process_posted();
    qz::gs_empresa.clear();
    qz::gs_usuario.clear();
}

void LibroDeFormularios::ejecutar(const QString& sql, const rt::Args& args)
{
    ASSERT_EQ(tr().execute(sql, args), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    // Each statement is committed on its own, so that other connections, such as the one leer
    // opens, can see it.
    ASSERT_EQ(tr().commit(), 0);
}

QString LibroDeFormularios::leer(const QString& sql, const rt::Args& args)
{
    auto otra = conexion.database().connect();
    QString valor;
    bool nulo = false;
    if (otra) {
        // The result is 0 for a row, 100 for none and -1 for an error. No row and a null value
        // come back as distinct marks, so neither is mistaken for empty text.
        const int rc = otra->select_into(sql, args, {rt::Into(valor, &nulo)});
        EXPECT_NE(rc, -1) << sql.toStdString() << ": " << otra->sql_err_text().toStdString();
        if (rc == 100)
            return QStringLiteral("<ninguna>");
    }
    return nulo ? QStringLiteral("<nulo>") : valor;
}

w_periodos_mensuales_formularios* LibroDeFormularios::abrir(const QString& periodo, const QString& clase)
{
    rt::testing::Answers usuario;
    // Queued before the opening, because the window asks for its period through this selection
    // window.
    usuario.respond(QStringLiteral("w_seleccion_de_periodo"), periodo);
    // Held weakly, since the window may close and be destroyed while the posted events run; the
    // caller then gets null.
    rt::WeakRef<rt::Window> w(rt::Window::open(clase));
    rt::Application::process_posted();
    EXPECT_TRUE(usuario.all_used());
    auto* hoja = dynamic_cast<w_periodos_mensuales_formularios*>(w.get());
    if (hoja && hoja->is_open()) {
        // The tests send keys and move the focus, which needs the window to be active.
        hoja->widget()->activateWindow();
        return hoja;
    }
    return nullptr;
}
