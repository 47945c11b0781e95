/*
 * Checks eight of the twelve top-level menus, from Operación to Ventana, against a text table, and
 * then checks where their items land in the menu-by-selection window. A menu object is dumped to
 * text with describir, cut down to the lines of those eight menus and compared line by line with
 * the table, for the frame, the sheet and the report menu in turn. The second test opens a real
 * window on the frame menu, so an item's SMPREFIJO tag in the table and its group in the case list
 * have to be changed together.
 */
#include "menu/MenuTableCheck.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "core/Application.h"
#include "menus/w_menu_por_seleccion.h"
#include "menus_de_prueba.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItem>

namespace {

// The menus from Operación to Ventana, item for item, heads first: caption, Tag, shortcut,
// status-bar help, toolbar button, the flags each item is created with and the rights that
// switch it.
const char* const k_menus =
    "m_operación «Operac&ión»\n"
    "  m_cambiardeempresa «Cambiar empresa\\tCtrl+E» tag=«SMPREFIJO=Operación» atajo=325 ayuda=«Cambiar empresa» "
    "imagen=change1_16x16.png barra=«Empresa» orden=60 espacio=1\n"
    "  m_200507081947 «-»\n"
    "  m_ingresodedocumentos «Ingreso de documentos\\tF3» tag=«Empresa=S;SMPREFIJO=Operación» atajo=114 "
    "ayuda=«Operar documentos» imagen=thunder16x16.png barra=«Operar» orden=1\n"
    "  m_ingresodenotasdecontabilidad «Ingreso notas a los estados financieros» tag=«Empresa=S;SMPREFIJO=Operación» "
    "imagen=noteascontabilidade.png presionada=noteascontabilidadd.png barra=«Notas» orden=5\n"
    "  m_integracióndesaldosdeunacuenta «Integración de saldos de una cuenta» tag=«Empresa=S;SMPREFIJO=Operación» "
    "imagen=custom044! barra=«Integración» orden=7\n"
    "  m_formularios «Formularios» tag=«Empresa=S;SMPREFIJO=Operación» imagen=arrangetables! barra=«Formularios» orden=8 "
    "derechos=of_habilitar_formularios\n"
    "  m_conciliaciones «Conciliaciones» tag=«Empresa=S;SMPREFIJO=Operación»\n"
    "  m_notas «Ingreso de apuntes de la empresa y sistema» tag=«Empresa=S;SMPREFIJO=Operación» imagen=notas16x16.png "
    "barra=«Apuntes» orden=6\n"
    "  m_2306171024 «-»\n"
    "  m_calculadoradefacturasespeciales «Calculadora de facturas especiales» tag=«SMPREFIJO=Archivo» "
    "ayuda=«Calculadora de facturas especiales» imagen=compute5! barra=«Calc FE» orden=90\n"
    "m_consultas «Consu&ltas»\n"
    "  m_tiposdedocumentosdelaempresa «Tipos de documentos de la empresa\\tCtrl+O» tag=«Empresa=S;SMPREFIJO=Consultas» "
    "atajo=335\n"
    "  m_consultayreversióndedocumentos «Consulta y reversión de documentos» tag=«Empresa=S;SMPREFIJO=Consultas» "
    "imagen=find.png barra=«Reversión» orden=884\n"
    "  m_consultadedetallesdellibrodediario «Consulta de detalles del libro de diario» tag=«Empresa=S;SMPREFIJO=Consultas»\n"
    "  m_151111_1038 «-»\n"
    "  m_consultarápidadedocumentos «Consulta rápida de documentos\\tCtrl+R» tag=«Empresa=S;SMPREFIJO=Consultas» atajo=338 "
    "imagen=search! barra=«Rápida» orden=883\n"
    "  m_búsquedamaestra «Consulta inteligente\\tCtrl+I» tag=«Empresa=S;SMPREFIJO=Consultas» atajo=329\n"
    "m_cierres «&Cierres»\n"
    "  m_cierremensualabrirocerrarunperíodomensual «Cierre mensual. Abrir o cerrar un período mensual» "
    "tag=«Empresa=S;SMPREFIJO=Procesos»\n"
    "  m_cierreanual «Cierre anual. Generación de asiento contable de cierre» tag=«Empresa=S;SMPREFIJO=Procesos» "
    "inhabilitada\n"
    "m_procesos «Proc&esos»\n"
    "  m_renumerarlosdocumentosdeunperíodomensua «Renumerar los documentos de un período mensual» "
    "tag=«Empresa=S;SMPREFIJO=Procesos»\n"
    "  m_cambiardetalles «Cambiar una  cuenta contable a documentos de un periodo» tag=«Empresa=S;SMPREFIJO=Procesos» "
    "derechos=of_habilitar_cambiar_detalles\n"
    "  m_121227_1103 «-»\n"
    "  m_importardocumentosnodisponible «Importar documentos de un archivo CSV» tag=«Empresa=S;SMPREFIJO=Procesos»\n"
    "  m_eliminardocumentosdeunaimportacióncsv «Eliminar documentos de una importación CSV» "
    "tag=«Empresa=S;SMPREFIJO=Procesos»\n"
    "  m_2401192159 «-»\n"
    "  m_importardocumentosdeotraempresaconlamismaestructura «Importar documentos de otra empresa con la misma estructura» "
    "tag=«Empresa=S;SMPREFIJO=Archivo» ayuda=«Importar documentos de otra empresa con la misma estructura»\n"
    "m_tableros «Tableros»\n"
    "  m_tableroprincipal «Tablero de análisis de resultados\\tAlt+1» tag=«Empresa=S;SMPREFIJO=Tableros» atajo=561 "
    "ayuda=«Tablero de empresa»\n"
    "  m_tablerodelcontador «Tablero de análisis por cuenta contable\\tAlt+2» tag=«Empresa=S;SMPREFIJO=Tableros» atajo=562 "
    "inhabilitada\n"
    "  m_1512292211 «-» oculta inhabilitada\n"
    "  m_matrizdeanálisisdedocumentos «Tablero de notas de todas las empresas\\tAlt+3» tag=«SMPREFIJO=Tableros» atajo=563 "
    "ayuda=«Tablero de notas»\n"
    "m_gráficas «Gráficas» tag=«Empresa=S»\n"
    "  m_gráficadegastos «Costos o gastos de un periodo contable» tag=«Empresa=S;SMPREFIJO=Gráficas»\n"
    "  m_costosygastosdeunperiodocontable «Costos y gastos de un periodo contable» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_mov_cta_varios_perios «Movimiento de una cuenta a lo largo de varios periodos» tag=«Empresa=S;SMPREFIJO=Gráficas»\n"
    "m_exportar «Datos»\n"
    "  m_exportaciondedatosaexcelsolodocumentos «Exportacion de datos a Excel. Solo documentos» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_exportaciondedatosparahojaselectrónicas «Exportacion de datos a Excel. Contabilidad» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "m_window «Ventana»\n"
    "  m_tilevertical «Mosaico &Vertical» ayuda=«Arreglar los documentos como mosaico vertical» inhabilitada\n"
    "  m_tilehorizontal «Mosaico &Horizontal» ayuda=«Arreglar los documentos como mosaico horizontal» inhabilitada\n"
    "  m_layer «&Capas» ayuda=«Arreglar los documentos por capas» inhabilitada\n"
    "  m_cascade «&Cascada» ayuda=«Arreglar lo documentos en cascada» inhabilitada\n"
    "  m_dash6 «-»\n"
    "  m_arrangeicons «Arreglar &Iconos» ayuda=«Arreglar todos los íconos» inhabilitada\n";

// The table ends with a line break, and a plain split would turn that into an empty last entry.
// Skipping empty parts drops it, so the table and a dump can be compared by their line counts.
QStringList lineas(const QString& texto) { return texto.split(u'\n', Qt::SkipEmptyParts); }

// The lines of the eight menus of a menu object, each head followed by its items.
QStringList los_ocho(const rt::Menu& menu)
{
    QStringList out;
    bool dentro = false;
    for (const QString& l : lineas(describir(menu))) {
        // A line without a leading space is a head and decides for the items below it. Its name is
        // the text before the first space, so the line of m_gráficas opens the block, while
        // m_resultados, which comes next, closes it until m_exportar opens it again.
        if (!l.startsWith(u' '))
            dentro = k_menus_de_operacion.contains(l.section(u' ', 0, 0));
        // The head has already set dentro at this point, so its own line is kept along with its
        // items.
        if (dentro)
            out.append(l);
    }
    return out;
}

} // namespace

// One table serves three menu classes, so a change to an item of these menus, flags included, has
// to hold on the frame, the sheet and the report menu alike.
TEST(TablasDeOperacion, TheEightMenusItemForItemOnTheFrameSheetAndReportMenus)
{
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    const QStringList esperado = lineas(QString::fromUtf8(k_menus));
    // The casts give the braced list a single element type; three pointers to different classes
    // would not deduce one.
    for (const rt::Menu* menu : {static_cast<const rt::Menu*>(&marco), static_cast<const rt::Menu*>(&hoja),
                                 static_cast<const rt::Menu*>(&reporte)}) {
        SCOPED_TRACE(menu->class_name().toStdString());
        const QStringList real = los_ocho(*menu);
        // Running to the longer list makes a missing or surplus line fail too, since value(i)
        // returns an empty string past the end. An inserted line shifts what follows it, so the
        // first failure is the one that tells.
        for (qsizetype i = 0; i < std::max(real.size(), esperado.size()); ++i)
            EXPECT_EQ(real.value(i), esperado.value(i)) << "línea " << i + 1;

        QStringList superiores;
        for (const rt::MenuItem* i : menu->items())
            superiores.append(i->name());
        // los_ocho drops the other menus, so this is the check that sees all twelve heads and
        // their order.
        EXPECT_EQ(superiores, (QStringList{"m_file", "m_definición", "m_operación", "m_consultas", "m_cierres", "m_procesos",
                                           "m_tableros", "m_gráficas", "m_resultados", "m_exportar", "m_window", "m_help"}));
    }
}

TEST(TablasDeOperacion, TheMenuBySelectionFilesTheItemsUnderTheirGroups)
{
    // The window is given a pointer to this menu, which is declared first and so is still alive
    // when the window is closed at the end.
    m_zudevirare_frame marco;
    auto* ventana = new w_menu_por_seleccion(&marco);
    // Ownership passes to open_instance here. The plain pointer kept in ventana is good for
    // lookups while the window is open and is not used after close().
    rt::Window::open_instance(std::unique_ptr<rt::Window>(ventana));
    // The group follows the SMPREFIJO part of the Tag and not the menu an item sits in. Thus
    // m_calculadoradefacturasespeciales, an item of Operación tagged SMPREFIJO=Archivo, is
    // expected under Archivo, and m_cierreanual, an item of Cierres, under Procesos. The lists
    // cover the 33 items of the table that are neither heads nor separators.
    const struct {
        const char* grupo;
        QStringList opciones;
    } casos[] = {
        {"Operación",
         {"m_cambiardeempresa", "m_ingresodedocumentos", "m_ingresodenotasdecontabilidad", "m_integracióndesaldosdeunacuenta",
          "m_formularios", "m_conciliaciones", "m_notas"}},
        {"Archivo", {"m_calculadoradefacturasespeciales", "m_importardocumentosdeotraempresaconlamismaestructura"}},
        {"Consultas",
         {"m_tiposdedocumentosdelaempresa", "m_consultayreversióndedocumentos", "m_consultadedetallesdellibrodediario",
          "m_consultarápidadedocumentos", "m_búsquedamaestra"}},
        {"Procesos",
         {"m_cierremensualabrirocerrarunperíodomensual", "m_cierreanual", "m_renumerarlosdocumentosdeunperíodomensua",
          "m_cambiardetalles", "m_importardocumentosnodisponible", "m_eliminardocumentosdeunaimportacióncsv"}},
        {"Tableros", {"m_tableroprincipal", "m_tablerodelcontador", "m_matrizdeanálisisdedocumentos"}},
        {"Gráficas", {"m_gráficadegastos", "m_mov_cta_varios_perios"}},
        {"Reportes",
         {"m_costosygastosdeunperiodocontable", "m_exportaciondedatosaexcelsolodocumentos",
          "m_exportaciondedatosparahojaselectrónicas"}},
        // Without a group an item goes under its menu's caption.
        {"Ventana", {"m_tilevertical", "m_tilehorizontal", "m_layer", "m_cascade", "m_arrangeicons"}},
    };
    for (const auto& c : casos)
        for (const QString& opcion : c.opciones) {
            SCOPED_TRACE(opcion.toStdString());
            QTreeWidgetItem* entrada = ventana->entrada(opcion);
            // A missing entry ends the test here, before its parent is read.
            ASSERT_NE(entrada, nullptr);
            // An entry at the root of a QTreeWidget has no parent item, so an item filed outside a
            // group fails here.
            ASSERT_NE(entrada->parent(), nullptr);
            EXPECT_EQ(entrada->parent()->text(0), QString::fromUtf8(c.grupo));
        }
    // m_1512292211 is a hidden, disabled separator and m_gráficas a head with a Tag of its own;
    // neither property may bring them into the tree.
    for (const char* fuera : {"m_200507081947", "m_1512292211", "m_dash6", "m_operación", "m_gráficas"})
        EXPECT_EQ(ventana->entrada(QString::fromUtf8(fuera)), nullptr) << fuera << ": separators and heads are left out";
    // Closing comes before the posted work is run, so that whatever the close has posted is
    // handled while marco still exists.
    ventana->close();
    rt::Application::process_posted();
}
