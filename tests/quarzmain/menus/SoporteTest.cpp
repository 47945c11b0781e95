/*
 * Checks the entries under m_soporte by activating them as a user would and looking at what they
 * leave behind: windows opened, boxes shown and clipboard text. The fixture opens the frame and
 * puts a known text on a fake desktop's clipboard, while Answers holds the scripted replies to
 * boxes. The column order script is tested first from hand-made rows, without a database, and then
 * against a real one, where its lines are also executed. Tests that need a company or a connection
 * set the qz globals themselves.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "menu/Menu.h"
#include "menu/MenuState.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/menu_soporte.h"
#include "menus_de_prueba.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using rt::testing::Answers;

namespace {

// Kept in menu order, since the first test compares it as a list with the submenu's direct
// children.
const QStringList k_entradas = {"m_iddelaempresa",
                                "m_generadordescriptdeorden",
                                "m_generarcontraseñaparaperfildeconexiones",
                                "m_exportarlosdatosdeunaempresaconencabezados",
                                "m_correccionesautomatizadas",
                                "m_eliminacionesautomatizadas",
                                "m_restaurarunbackupq1boq2b"};

class Soporte : public PruebaConMarco<w_marco_de_prueba> {
protected:
    void SetUp() override
    {
        abrir_marco({"w_contrasena_de_perfil", "w_eliminar_datos_de_empresa", "w_restaurar_backup_q1b_q2b"});
        // A known text tells an entry that empties the clipboard from one that never touches it.
        escritorio_.set_clipboard_text(QStringLiteral("lo de antes"));
    }
    void TearDown() override
    {
        PruebaConMarco::TearDown();
        // The pointer refers to a connection that is local to a test body, so it must not reach
        // the next test. AFailedQueryGivesAnEmptyScript counts on starting without one.
        qz::gn_conexion = nullptr;
        qz::gs_usuario.clear();
    }

    // As a member it exists before SetUp runs and is destroyed after TearDown, so the frame has
    // the fake desktop for its whole life.
    rt::testing::FakeDesktop escritorio_;
};

} // namespace

TEST_F(Soporte, TheSubmenuHoldsItsSevenEntriesAndTheDeletionStaysDisabled)
{
    rt::MenuItem* soporte = opcion(QStringLiteral("m_soporte"));
    ASSERT_NE(soporte, nullptr);
    QStringList nombres;
    for (const rt::MenuItem* i : soporte->items())
        nombres.append(i->name());
    EXPECT_EQ(nombres, k_entradas);
    EXPECT_EQ(soporte->parent_item(), opcion(QStringLiteral("m_help")));
    // This entry sits one level deeper, under m_eliminacionesautomatizadas, so the list of direct
    // children above does not contain it.
    rt::MenuItem* eliminar = opcion(QStringLiteral("m_eliminardocumentosdelaempresa"));
    ASSERT_NE(eliminar, nullptr);
    EXPECT_EQ(eliminar->parent_item(), opcion(QStringLiteral("m_eliminacionesautomatizadas")));

    // Neither the company state nor the rights of anyone, the administrator included, enable it;
    // the rest of the submenu keeps its state whatever the company.
    auto* menu = dynamic_cast<m_zudevirare_frame*>(marco()->menu());
    ASSERT_NE(menu, nullptr);
    // Company closed or open, with and without rights, gives four combinations, and the deletion
    // must refuse in each.
    for (const bool abierta : {false, true}) {
        empresa(abierta);
        for (const bool derechos : {false, true}) {
            menu->of_habilitar_sql(derechos);
            EXPECT_FALSE(eliminar->enabled());
            EXPECT_FALSE(eliminar->activate());
            // Rights switch only the head of the submenu. With derechos false an entry still
            // answers true to enabled() but false to is_reachable().
            EXPECT_EQ(soporte->enabled(), derechos);
            for (const QString& n : k_entradas) {
                EXPECT_TRUE(opcion(n)->enabled()) << n.toStdString();
                // The menu-by-selection list and the keys reach an entry only through its submenu.
                EXPECT_EQ(opcion(n)->is_reachable(), derechos) << n.toStdString();
            }
        }
    }
    // The refused activations above must not have opened a window either.
    EXPECT_TRUE(aperturas().isEmpty());
}

TEST_F(Soporte, TheLeavesOpenTheirWindowsPlainly)
{
    const struct {
        const char* opcion;
        const char* ventana;
    } casos[] = {{"m_generarcontraseñaparaperfildeconexiones", "w_contrasena_de_perfil"},
                 {"m_restaurarunbackupq1boq2b", "w_restaurar_backup_q1b_q2b"}};
    // A marker: an entry that passed a parameter would overwrite it, so finding X at the opening
    // proves that none was set.
    rt::Application::instance().message().string_parm = QStringLiteral("X");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        // Emptied for each case so that the size of 1 below counts this case's window only.
        aperturas().clear();
        Answers usuario;
        ASSERT_TRUE(opcion(QString::fromUtf8(c.opcion))->activate());
        ASSERT_EQ(aperturas().size(), 1);
        EXPECT_EQ(aperturas()[0].clase, QString::fromUtf8(c.ventana));
        EXPECT_FALSE(aperturas()[0].es_hoja);
        EXPECT_EQ(aperturas()[0].string_parm, QStringLiteral("X")) << "nothing is handed over";
        EXPECT_TRUE(usuario.shown().isEmpty());
        marco()->cerrar_las_demas();
    }
}

TEST_F(Soporte, TheCompanyKeyGoesToTheClipboardAsItIsHeld)
{
    // A null key and an empty one are different cases. Null means no company: no box, and the
    // clipboard ends up empty. An empty key is still a key and gives ''. Blanks are kept and an
    // inner apostrophe is copied as it stands.
    const struct {
        const char* caso;
        QString llave;
        QString portapapeles;
        QString mensaje; // none: no box
    } casos[] = {
        {"no company", QString(), QString(), QString()},
        {"empty key", QStringLiteral(""), QStringLiteral("''"), QStringLiteral("empresas.id_empresa=''")},
        {"plain key", QStringLiteral("E001"), QStringLiteral("'E001'"), QStringLiteral("empresas.id_empresa='E001'")},
        {"blanks and an apostrophe", QStringLiteral("  O'Brien "), QStringLiteral("'  O'Brien '"),
         QStringLiteral("empresas.id_empresa='  O'Brien '")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Set again for each case; otherwise the null key could pass on a clipboard that some
        // earlier step had left empty.
        escritorio_.set_clipboard_text(QStringLiteral("lo de antes"));
        qz::gs_empresa = c.llave;
        Answers usuario;
        // isNull() and not isEmpty() decides, matching the null that marks a case without a box.
        if (!c.mensaje.isNull())
            usuario.box(c.mensaje, 1);
        ASSERT_TRUE(opcion(QStringLiteral("m_iddelaempresa"))->activate());
        EXPECT_EQ(escritorio_.clipboard(), c.portapapeles);
        EXPECT_TRUE(escritorio_.clipboard().isEmpty() == c.portapapeles.isEmpty());
        ASSERT_EQ(usuario.boxes().size(), c.mensaje.isNull() ? 0 : 1);
        if (!c.mensaje.isNull()) {
            EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("id"));
            EXPECT_EQ(usuario.boxes()[0].icon, rt::Icon::Information);
            EXPECT_EQ(usuario.boxes()[0].buttons, rt::Buttons::Ok);
        }
    }
}

// Names are trimmed on both sides and put in lower case. The stored position counts from 0 and the
// script's from 1, so 2 becomes 3. A fraction is cut before adding: 2.7 gives 2 and then 3, where
// rounding would give 4. A repeated row gives a repeated line, and the two rows with a null are
// skipped, so six rows make four lines.
TEST(ScriptDeOrden, EachRowBecomesOneAlterLineInTheRowsOrder)
{
    rt::DataStore filas;
    ASSERT_EQ(filas.set_dataobject(QStringLiteral("d_orden_columnas_en_tablas")), 1);
    const struct {
        rt::Value tabla, columna, posicion;
    } datos[] = {
        {QStringLiteral("EMPRESAS      "), QStringLiteral("NIT     "), rt::Decimal::from_scaled(2, 0)},
        {QStringLiteral("  Mi_Tabla "), QStringLiteral(" Columna_X"), rt::Decimal::from_scaled(0, 0)},
        {QStringLiteral("t"), QStringLiteral("c"), rt::Decimal::from_scaled(27, 1)},
        {QStringLiteral("EMPRESAS      "), QStringLiteral("NIT     "), rt::Decimal::from_scaled(2, 0)},
        // A row without a name or a position cannot be placed.
        {rt::Value(), QStringLiteral("C"), rt::Decimal::from_scaled(1, 0)},
        {QStringLiteral("T"), QStringLiteral("C"), rt::Value()},
    };
    for (const auto& d : datos) {
        // Row 0 means append at the end, which the expected order of the lines depends on.
        const int fila = filas.insert_row(0);
        filas.set_item(fila, u"table_name", d.tabla);
        filas.set_item(fila, u"field_name", d.columna);
        filas.set_item(fila, u"field_position", d.posicion);
    }
    EXPECT_EQ(qz_script_de_orden(filas), QStringLiteral("ALTER TABLE empresas ALTER nit POSITION 3;\r\n"
                                                        "ALTER TABLE mi_tabla ALTER columna_x POSITION 1;\r\n"
                                                        "ALTER TABLE t ALTER c POSITION 3;\r\n"
                                                        "ALTER TABLE empresas ALTER nit POSITION 3;\r\n"));
    filas.reset();
    EXPECT_EQ(qz_script_de_orden(filas), QString());
}

TEST_F(Soporte, TheScriptGivesTheDatabaseItsOwnColumnOrder)
{
    TestDatabase db(TestDatabase::Content::Schema);
    ASSERT_TRUE(db.is_valid());
    // Declared after db, so it is destroyed first and the connection goes before its database.
    n_administrador_de_conexiones conexion;
    ASSERT_EQ(conexion.of_conectar_dbparm(db.dbparm()), 1);
    qz::gn_conexion = &conexion;
    QString script;
    {
        // The script goes to the clipboard; the box only says so, whatever its length.
        Answers usuario;
        // No text is given here because the message contains the line count, known only once the
        // script is on the clipboard. The text is checked below.
        usuario.box(1);
        ASSERT_TRUE(opcion(QStringLiteral("m_generadordescriptdeorden"))->activate());
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Texto"));
        EXPECT_EQ(usuario.boxes()[0].text, QStringLiteral("El script de orden (%1 líneas) fue copiado al portapapeles.")
                                                .arg(escritorio_.clipboard().count(u'\n')));
        script = escritorio_.clipboard();
    }
    ASSERT_TRUE(script.endsWith(QStringLiteral(";\r\n")));
    // The last line break is cut off first; with it, split would add an empty string at the end,
    // spoiling both the pattern check and the count.
    const QStringList lineas = script.left(script.size() - 2).split(QStringLiteral("\r\n"));
    static const QRegularExpression forma(QStringLiteral("^ALTER TABLE [a-z0-9_$]+ ALTER [a-z0-9_$]+ POSITION [1-9][0-9]*;$"));
    for (const QString& l : lineas)
        EXPECT_TRUE(forma.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("ALTER TABLE empresas ALTER id_empresa POSITION 1;")));
    // Tables only, every column of each: no view, no system table.
    EXPECT_FALSE(script.contains(QStringLiteral("v_tablas")));
    // System names such as rdb$relations contain a dollar sign, so its absence shows that none got
    // in.
    EXPECT_FALSE(script.contains(u'$'));
    rt::Transaction& tr = *conexion.of_get_transaccion();
    std::int64_t columnas = 0;
    // The expected count comes straight from the system tables. A null system flag counts as a
    // user table, and a null view_blr leaves views out.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM rdb$relation_fields rf JOIN rdb$relations r "
                                            "ON r.rdb$relation_name = rf.rdb$relation_name "
                                            "WHERE COALESCE(r.rdb$system_flag, 0) = 0 AND r.rdb$view_blr IS NULL"),
                             {}, {columnas}),
              0);
    EXPECT_EQ(lineas.size(), columnas);

    // The table created below must not be there yet, so its lines later can only come from the new
    // one.
    EXPECT_FALSE(script.contains(QStringLiteral("prueba_orden")));

    // A table whose columns were moved and one dropped: the positions count the columns there
    // are, and the lines of a table, run in order on a database where its columns stand
    // elsewhere, give that one this order.
    for (const char* ddl : {"CREATE TABLE prueba_orden (a INTEGER, b INTEGER, c INTEGER, d INTEGER)",
                            "ALTER TABLE prueba_orden DROP b", "ALTER TABLE prueba_orden ALTER d POSITION 1"}) {
        // Each statement is committed before the next, so that the following one, and then the
        // menu entry, work on the table as changed. The columns go from a, b, c, d to a, c, d and
        // end as d, a, c.
        ASSERT_EQ(tr.execute_immediate(QString::fromLatin1(ddl)), 0) << ddl << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    {
        Answers usuario;
        usuario.box(1);
        ASSERT_TRUE(opcion(QStringLiteral("m_generadordescriptdeorden"))->activate());
    }
    // The blank that ends the prefix keeps out tables whose names merely begin the same way.
    QStringList de_la_tabla;
    for (const QString& l : escritorio_.clipboard().split(QStringLiteral("\r\n")))
        if (l.startsWith(QStringLiteral("ALTER TABLE prueba_orden ")))
            de_la_tabla.append(l);
    EXPECT_EQ(de_la_tabla, (QStringList{"ALTER TABLE prueba_orden ALTER d POSITION 1;", "ALTER TABLE prueba_orden ALTER a POSITION 2;",
                                        "ALTER TABLE prueba_orden ALTER c POSITION 3;"}));
    // Puts the columns in another order, c, d, a, for the script to repair. Moving d to 1 gives d,
    // c, a; moving a to 2 gives d, a, c; c is then already in place 3.
    ASSERT_EQ(tr.execute_immediate(QStringLiteral("ALTER TABLE prueba_orden ALTER c POSITION 1")), 0);
    ASSERT_EQ(tr.commit(), 0);
    // The final semicolon separates statements in a script and is not part of the SQL, so it is
    // removed before executing.
    for (const QString& l : de_la_tabla)
        ASSERT_EQ(tr.execute_immediate(l.chopped(1)), 0) << l.toStdString() << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
    // Unquoted names are stored in upper case, hence the literal and the expected letters. TRIM
    // removes the padding of the system column.
    rt::Statement orden(tr, QStringLiteral("SELECT TRIM(rdb$field_name) FROM rdb$relation_fields "
                                           "WHERE rdb$relation_name = 'PRUEBA_ORDEN' ORDER BY rdb$field_position"));
    ASSERT_EQ(orden.open(), 0);
    QStringList columnas_en_orden;
    QString columna;
    while (orden.fetch({columna}) == 0)
        columnas_en_orden.append(columna);
    EXPECT_EQ(columnas_en_orden, (QStringList{"D", "A", "C"}));
}

TEST_F(Soporte, AFailedQueryGivesAnEmptyScript)
{
    // No connection at all: the retrieve fails and nothing is said of it.
    Answers usuario;
    // With nothing read the box has its own text instead of a count of 0 lines.
    usuario.box(QStringLiteral("No se leyó ninguna columna: el script de orden está vacío."), 1);
    ASSERT_TRUE(opcion(QStringLiteral("m_generadordescriptdeorden"))->activate());
    // The text set by the fixture is gone: an empty script replaces the clipboard too, so an old
    // text cannot be mistaken for the script.
    EXPECT_EQ(escritorio_.clipboard(), QString());
    // Exactly one box: the failed retrieve adds no error message of its own.
    ASSERT_EQ(usuario.boxes().size(), 1);
    EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Texto"));
}
