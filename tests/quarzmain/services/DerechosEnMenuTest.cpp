/*
 * Checks how f_derechos_en_menu turns a user's rights code into enabled and disabled menu items.
 * The fixture takes a company from the test database, adds the user 'ana' and builds a menu from
 * tabla(). Each check stores a code with set_code, runs the function and compares disabled() with
 * an expected list. The menu is not rebuilt within a test, so its state carries from one call to
 * the next.
 */
#include "app/globals.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menu/MenuTable.h"
#include "services/f_derechos_en_menu.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

namespace {

// The governed items of the real menus, with the routines that switch them.
const rt::MenuTable& tabla()
{
    // Static because the menu definition is given a pointer to it. An item with two routines goes
    // off when either one denies it: m_nomenclatura is in kBasic, while m_monedas, which shares
    // only of_habilitar_configuracion with it, is not. The tag Empresa=S marks items that also
    // need a current company. The order of the rows matters too, as the expected lists follow it.
    static const rt::MenuTable t = {
        {.name = QStringLiteral("m_file"), .text = QStringLiteral("&Archivo ")},
        {.name = QStringLiteral("m_eliminarunatotalmenteunaempresa"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("Eliminar"), .rights = {QStringLiteral("of_habilitar_eliminar_empresa")}},
        {.name = QStringLiteral("m_exportarlosdatosdeunaempresa"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("Exportar"), .tag = QStringLiteral("Empresa=S"), .rights = {QStringLiteral("of_habilitar_exportar_y_vaciar")}},
        {.name = QStringLiteral("m_importarlosdatosdeunaempresa"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("Importar"), .rights = {QStringLiteral("of_habilitar_toda_la_base")}},
        {.name = QStringLiteral("m_vaciadototaldelosdatos"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("Vaciado"), .rights = {QStringLiteral("of_habilitar_exportar_y_vaciar"), QStringLiteral("of_habilitar_toda_la_base")}},
        {.name = QStringLiteral("m_backupexterno"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("Backup"), .rights = {QStringLiteral("of_habilitar_administracion")}},
        {.name = QStringLiteral("m_definicion"), .text = QStringLiteral("Configuración")},
        {.name = QStringLiteral("m_usuarios"), .parent = QStringLiteral("m_definicion"), .text = QStringLiteral("Usuarios"), .rights = {QStringLiteral("of_habilitar_usuarios")}},
        {.name = QStringLiteral("m_monedas"), .parent = QStringLiteral("m_definicion"), .text = QStringLiteral("Monedas"), .tag = QStringLiteral("Empresa=S"), .rights = {QStringLiteral("of_habilitar_configuracion")}},
        {.name = QStringLiteral("m_nomenclatura"), .parent = QStringLiteral("m_definicion"), .text = QStringLiteral("Cuentas"), .tag = QStringLiteral("Empresa=S"), .rights = {QStringLiteral("of_habilitar_administracion"), QStringLiteral("of_habilitar_configuracion")}},
        {.name = QStringLiteral("m_otro"), .parent = QStringLiteral("m_definicion"), .text = QStringLiteral("Sin derechos"), .tag = QStringLiteral("Empresa=S")},
    };
    return t;
}

class DerechosEnMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::Transaction* tr = conexion_.transaction();
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {rt::Into(empresa_)}), 0);
        ASSERT_EQ(tr->execute_immediate(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
        ASSERT_EQ(tr->commit(), 0);
        // Without a current company the items tagged Empresa=S would be off whatever the code, and
        // the expected lists would not hold.
        qz::gs_empresa = empresa_;
        menu_.build(rt::MenuDefinition{QString(), {&tabla()}, {}});
    }
    // The company is a global, so it is cleared here to keep it from reaching the next test.
    void TearDown() override { qz::gs_empresa.clear(); }

    // Deletes the old row first, so ana has at most one. No value leaves her without a row, which
    // is not the same as an empty code: the first expects kAll, the second kBasic. A failed ASSERT
    // here leaves only this helper, before the commit; the calling test goes on.
    void set_code(const std::optional<QString>& code)
    {
        rt::Transaction* tr = conexion_.transaction();
        tr->execute(QStringLiteral("DELETE FROM derechos WHERE idf_usuario = 'ana'"));
        if (code) {
            ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', ?)"),
                                  {empresa_, *code}),
                      0)
                << tr->sql_err_text().toStdString();
        }
        tr->commit();
    }

    // Gives names in the order the menu is walked. The comparison is between lists, not sets, so
    // the expected constants must keep that order.
    QStringList disabled() const
    {
        QStringList out;
        menu_.for_each_descendant([&](rt::MenuItem& i) {
            if (!i.enabled())
                out.append(i.name());
        });
        return out;
    }

    ConexionDePrueba conexion_;
    QString empresa_;
    rt::Menu menu_;
};

// The import and the emptying work on the whole database: off for every restricted code.
const QStringList kBasic = {"m_eliminarunatotalmenteunaempresa", "m_importarlosdatosdeunaempresa", "m_vaciadototaldelosdatos",
                            "m_backupexterno", "m_usuarios", "m_nomenclatura"};
// The items of kBasic plus m_exportarlosdatosdeunaempresa.
const QStringList kExport = {"m_eliminarunatotalmenteunaempresa", "m_exportarlosdatosdeunaempresa",
                             "m_importarlosdatosdeunaempresa", "m_vaciadototaldelosdatos", "m_backupexterno", "m_usuarios",
                             "m_nomenclatura"};
// Each item that has a rights routine; m_otro has none and so is left out.
const QStringList kAll = {"m_eliminarunatotalmenteunaempresa", "m_exportarlosdatosdeunaempresa",
                          "m_importarlosdatosdeunaempresa", "m_vaciadototaldelosdatos", "m_backupexterno", "m_usuarios",
                          "m_monedas", "m_nomenclatura"};

} // namespace

TEST_F(DerechosEnMenu, EachCodeDisablesItsItems)
{
    struct Case { const char* user; std::optional<QString> code; QStringList disabled; };
    // The order of the cases is part of the test: after code 5 turns everything in kAll off, code
    // 2 must bring m_exportarlosdatosdeunaempresa and m_monedas back on to match kBasic. In the
    // last case the code 5 is stored for ana, not for admin, who is expected to keep every item.
    const Case cases[] = {
        {"ana", QStringLiteral("9"), {}},
        {"ana", QStringLiteral("3"), kExport},
        {"ana", QStringLiteral("4"), kExport},
        {"ana", QStringLiteral("5"), kAll},
        {"ana", QStringLiteral("2"), kBasic},
        {"ana", QStringLiteral("1"), kBasic},
        {"ana", QStringLiteral(""), kBasic},
        {"ana", QStringLiteral("7"), kBasic},      // a code nobody defined
        {"ana", QStringLiteral(" 9"), kBasic},     // compared whole: not the digit
        {"ana", QStringLiteral("05"), kBasic},
        {"ana", std::nullopt, kAll},                // no rights row for the company
        {"admin", QStringLiteral("5"), {}},
    };
    for (const Case& c : cases) {
        set_code(c.code);
        f_derechos_en_menu(&menu_, empresa_, QString::fromLatin1(c.user));
        EXPECT_EQ(disabled(), c.disabled) << c.user << " " << c.code.value_or(QStringLiteral("null")).toStdString();
    }
}

TEST_F(DerechosEnMenu, RightsComeBackAndCompanyStateStillHolds)
{
    set_code(QStringLiteral("5"));
    f_derechos_en_menu(&menu_, empresa_, QStringLiteral("ana"));
    EXPECT_EQ(disabled(), kAll);
    set_code(QStringLiteral("9"));
    f_derechos_en_menu(&menu_, empresa_, QStringLiteral("ana"));
    EXPECT_EQ(disabled(), QStringList()) << "moving to more rights enables again";

    // Without a company the items that need one stay off, whatever the rights allow.
    qz::gs_empresa.clear();
    // Turned off by hand to show that the function leaves it alone; a version that first enabled
    // every item would turn it back on.
    menu_.find(QStringLiteral("m_otro"))->set_enabled(false);
    // The company is still passed as an argument, so what turns items off here is the empty
    // global. Code 9 by itself disables nothing: the three governed items in the list are those
    // tagged Empresa=S, and untagged ones such as m_usuarios stay on.
    f_derechos_en_menu(&menu_, empresa_, QStringLiteral("ana"));
    EXPECT_EQ(disabled(), (QStringList{"m_exportarlosdatosdeunaempresa", "m_monedas", "m_nomenclatura", "m_otro"}))
        << "an item without rights keeps its state";
}
