#include "menu/MenuTableCheck.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "menus_de_prueba.h"

#include <gtest/gtest.h>

namespace {

// The File and Configuration menus item for item: caption, Tag, shortcut, status-bar help,
// toolbar button, the flags each item is created with, and the rights routines that switch it.
const char* const k_archivo =
    "m_menúporselección «Menú por selección\\tShift+F1» tag=«Empresa=S;SMPREFIJO=Archivo» atajo=1136 imagen=treeview1! "
    "barra=«Menú» orden=85\n"
    "m_151012_1111 «-» oculta\n"
    "m_new «Ingreso de documentos\\tCtrl+D» atajo=324 ayuda=«Abrir una pantalla de operación de documentos contables» "
    "barra=«Documentos» sin_boton oculta inhabilitada\n"
    "m_110630_1430 «-» oculta\n"
    "m_open «&Abrir...» ayuda=«Abrir un documento ya existente en el sistema» imagen=open! barra=«Abrir,Abrir documento» "
    "sin_boton oculta inhabilitada\n"
    "m_close «&Cerrar\\tCtrl+F4» atajo=371 ayuda=«Cerrar el documento actual» oculta inhabilitada\n"
    "m_dash1 «-»\n"
    "m_print «Imprimir» atajo=256 ayuda=«Imprimir el documento actual» imagen=print! barra=«Imprimir» espacio=1 sin_boton "
    "oculta inhabilitada\n"
    "m_print_query «&Imprimir...\\tCtrl+P» atajo=336 ayuda=«Imprimir el documento actual» imagen=print! barra=«Print» "
    "espacio=1 sin_boton oculta inhabilitada\n"
    "m_printersetup «Configuración de impresión» tag=«SMPREFIJO=Archivo» ayuda=«Configuración de impresión»\n"
    "m_200503020000 «-»\n"
    "m_calculadoradelsistema «Calculadora del sistema» tag=«SMPREFIJO=Archivo» imagen=calcfinanciera.png barra=«Calculadora» "
    "orden=80\n"
    "m_dash2 «-»\n"
    "m_toolbars «&Barras de botones...» tag=«SMVISIBLE=N» ayuda=«Barras de botones»\n"
    "m_110701_1616 «-»\n"
    "m_exportarlosdatosdeunaempresa «Exportar los datos de una empresa» tag=«SMPREFIJO=Archivo» "
    "ayuda=«Exportar los datos de la empresa que se seleccione para tal fin» imagen=tousb1_16x16.png barra=«Exportar» "
    "orden=900 derechos=of_habilitar_exportar_y_vaciar\n"
    "m_importarlosdatosdeunaempresa «Importar los datos de una empresa» tag=«SMPREFIJO=Archivo» "
    "derechos=of_habilitar_exportar_y_vaciar\n"
    "m_eliminarunatotalmenteunaempresa «Eliminar los datos de una empresa» tag=«SMPREFIJO=Archivo» "
    "derechos=of_habilitar_eliminar_empresa\n"
    "m_121011071801 «-»\n"
    "m_backupexterno «Backup externo» sin_boton derechos=of_habilitar_administracion\n"
    "  m_sacarbackupexterno «Sacar backup externo» derechos=of_habilitar_administracion\n"
    "  m_restaurarbackupexternocreararchivodebasededatos «Restaurar backup externo (Crear archivo de base de datos)» "
    "tag=«SMPREFIJO=Archivo» derechos=of_habilitar_administracion\n"
    "m_1912252013 «-» oculta\n"
    "m_vaciadototaldelosdatos «Vaciado de la base de datos» tag=«SMPREFIJO=Archivo» sin_boton "
    "derechos=of_habilitar_exportar_y_vaciar\n"
    "m_dash3 «-»\n"
    "m_exit «S&alir» tag=«SMPREFIJO=Archivo» ayuda=«Salir del programa» imagen=exit! "
    "barra=«Terminar,Terminar la aplicación» orden=1000 espacio=1\n";

const char* const k_configuracion =
    "m_clientesyproveedores «Clientes y proveedores\\tShift+F3» tag=«Empresa=S;SMPREFIJO=Configuración» atajo=1138 "
    "ayuda=«Clientes y proveedores» imagen=cliente1_16x16.png barra=«Proveedores» orden=8\n"
    "m_monedas «Monedas» tag=«SMPREFIJO=Configuración» ayuda=«Creación y modificación de monedas» "
    "derechos=of_habilitar_configuracion\n"
    "m_2306170958 «-»\n"
    "m_cuentascontablesdeadministracióntributaria «Cuentas del Plan Único (PUC) de la SAT» derechos=of_habilitar_configuracion\n"
    "m_cuentasparaconciliacióncuadrática «Cuentas para conciliación cuadrática»\n"
    "m_1606271505 «-»\n"
    "m_crearyredefinirempresas «Empresas» tag=«SMPREFIJO=Configuración» ayuda=«Creación y modificación de empresas» "
    "derechos=of_habilitar_configuracion,of_habilitar_empresas\n"
    "m_sucursalesenfuturasversiones «Sucursales» tag=«Empresa=S;SMPREFIJO=Configuración» derechos=of_habilitar_configuracion\n"
    "m_nomenclatura «Cuentas contables» tag=«Empresa=S;SMPREFIJO=Configuración» "
    "derechos=of_habilitar_administracion,of_habilitar_configuracion\n"
    "m_cuentasbancarias «Cuentas bancarias» tag=«Empresa=S;SMPREFIJO=Configuración» derechos=of_habilitar_configuracion\n"
    "m_documentosquemanejalaempresa «Tipos de documentos» tag=«Empresa=S;SMPREFIJO=Configuración» "
    "derechos=of_habilitar_configuracion\n"
    "m_períodoscontables «Períodos contables anuales y mensuales » tag=«Empresa=S;SMPREFIJO=Configuración» "
    "derechos=of_habilitar_configuracion\n"
    "m_202204011312 «-»\n"
    "m_departamentosparaactivosfijos «Grupos de activos fijos»\n"
    "m_configuracion_af «Activos fijos»\n"
    "m_2306171012 «-»\n"
    "m_usuarios «Usuarios» tag=«SMPREFIJO=Configuración» derechos=of_habilitar_usuarios\n"
    "m_asignacióndederechos «Asignación de derechos» tag=«SMPREFIJO=Configuración» derechos=of_habilitar_derechos\n";

// The items of later menus that the rights routines and the company caption reach.
const char* const k_reportes =
    "m_resultados «Repor&tes» ayuda=«Reportes» imagen=report! orden=800 cascada\n"
    "  m_guíarápidadequarzelocontador «Guía rápida de Quarzelo Contador»\n"
    "  m_1109262157 «-»\n"
    "  m_listado_carta_de_cuenta «Catálogos de cuentas»\n"
    "  m_listadodedocumentos «Listados de documentos»\n"
    "  m_200410141229 «-»\n"
    "  m_movimientosdecuenta «Movimientos de cuenta»\n"
    "  m_balancesdesaldos «Balances de saldos»\n"
    "  m_200410141230 «-»\n"
    "  m_estadosderesultados «Estados de Resultados»\n"
    "  m_balancesgenerales «Balances Generales»\n"
    "  m_edoyap «Flujo de Efectivo»\n"
    "  m_estadodecambiosenelpatrimonioneto «Estado de Cambios en el Patrimonio Neto\\tAlt+P»\n"
    "  m_200410141230aab «-»\n"
    "  m_librodediario «Libro Diario»\n"
    "  m_libromayorgeneral «Libro Mayor»\n"
    "  m_inventarios «Libro de Inventario»\n"
    "  m_librodenotas «Libro de Notas a los Estados Financieros»\n"
    "  m_librodeformularios «Libro de Formularios»\n"
    "  m_librosdepequeñocontribuyente «Libro de Pequeño Contribuyente»\n"
    "  m_conciliacióncuadrática «Conciliación cuadrática»\n"
    "  m_200410171229 «-»\n"
    "  m_iva «IVA»\n"
    "  m_120812_1728 «-»\n"
    "  m_bancos «Bancos»\n"
    "  m_cuentasporpagaryporcobrar «Cuentas por pagar»\n"
    "  m_ventas «Cuentas por cobrar»\n"
    "  m_reportes_af «Activos fijos»\n"
    "  m_2403252147 «-»\n"
    "  m_monitoreodeladministrador «Monitoreo del administrador» derechos=of_habilitar_administracion\n"
    "    m_empresaactual «Listados y estadísticas de Empresa actual» tag=«Empresa=S» derechos=of_habilitar_administracion\n";

// Help: six separators, the links' drop-down in two columns with two hidden links (one also
// disabled), the support and discontinued-reports heads, and About marked as such.
const char* const k_ayuda =
    "m_helpindex «&Indice de la ayuda\\tF1» tag=«SMPREFIJO=Ayuda» atajo=112 ayuda=«Mostrar el índice de la ayuda» "
    "imagen=help16x16.png barra=«Ayuda» orden=995\n"
    "m_consultarápidadeteclas «Consulta rápida de teclas\\tCtrl+T» tag=«SMPREFIJO=Ayuda» atajo=340\n"
    "m_202204071917 «-»\n"
    "m_mensajes «Mostrar o quitar ventana de Mensajes\\tCtrl+M» tag=«SMPREFIJO=Ayuda» atajo=333 imagen=roundrectangle1! "
    "barra=«Mensajes» orden=990\n"
    "m_100206a «-»\n"
    "m_enlacesrecomendados «Enlaces recomendados» orden=999 cascada columnas=2\n"
    "  m_portalsat «Portal SAT» imagen=satagenciavirtual.png presionada=satagenciavirtual.png barra=«AV» orden=990\n"
    "  m_declaraguate «DeclaraGuate» imagen=declaraguate.png presionada=declaraguate.png barra=«Declara» orden=990\n"
    "  m_facturaelectronica «Factura electrónica» imagen=fel32e.png presionada=fel32e.png barra=«Factura» orden=990\n"
    "  m_legislacion «Legislación» tag=«SMPREFIJO=Ayuda» ayuda=«Leyes de Guatemala» imagen=banderaguatemala.png "
    "barra=«Leyes» orden=990\n"
    "  m_sitiooficialdequarzelocontador «Sitio oficial de Quarzelo Contador» tag=«SMPREFIJO=Ayuda» "
    "ayuda=«Sitio quarzelo.com» imagen=sitioquarzelo.png presionada=sitioquarzelo.png barra=«Contador» orden=998\n"
    "  m_sitiooficialdelfabricante «Sitio del fabricante» imagen=sitioquarzelo.png presionada=sitioquarzelo.png "
    "barra=«Fabricante» orden=998\n"
    "  m_compras «Tienda Quarzelo» tag=«SMPREFIJO=Ayuda» ayuda=«Tienda de confianza» imagen=carrito2.png barra=«Tienda» "
    "orden=995 sin_boton oculta\n"
    "  m_forodeusuariosdequarzelocontador «Foro de usuarios de Quarzelo Contador» tag=«SMPREFIJO=Ayuda» imagen=comment! "
    "barra=«FORO» orden=991\n"
    "  m_tengounpindesoporte «Tengo un PIN de soporte» tag=«SMPREFIJO=Ayuda» "
    "ayuda=«Lleva al sitio de soporte para establecer una sesión de soporte remoto» imagen=help_pato.png barra=«Soporte» "
    "orden=995 sin_boton oculta inhabilitada\n"
    "m_2012030101 «-»\n"
    "m_soporte «Opciones especiales para el departamento de soporte»\n"
    "m_sql «Comandos SQL» tag=«SMPREFIJO=Soporte;SMVISIBLE=N» atajo=512 derechos=of_habilitar_sql\n"
    "m_mejoraderendimiento «Mejora de rendimiento» tag=«SMPREFIJO=Archivo;SMVISIBLE=N»\n"
    "m_130419_1008 «-»\n"
    "m_reportesdescontinuados «Reportes descontinuados» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "m_121227_1110 «-»\n"
    "m_verificarsihaynuevasversiones «Verificar si hay nuevas versiones» tag=«SMPREFIJO=Ayuda»\n"
    "m_1803010929 «-»\n"
    "m_aboutdorazoza «&Acerca...» tag=«SMPREFIJO=Ayuda;SMVISIBLE=N» ayuda=«Mostrar la ventana Acerca» acerca\n";

QStringList lineas(const QString& texto) { return texto.split(u'\n', Qt::SkipEmptyParts); }

// The items below one top-level container, one level up so they read as the tables above.
QString contenido(const rt::MenuItem& menu, const QString& contenedor)
{
    const rt::MenuItem* c = menu.item(contenedor);
    if (!c)
        return {};
    QString out;
    for (const QString& l : lineas(describir(*c)))
        out += l + u'\n';
    return out;
}

void comparar(const QString& real, const char* esperado)
{
    const QStringList a = lineas(real);
    const QStringList b = lineas(QString::fromUtf8(esperado));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        EXPECT_EQ(a.value(i), b.value(i)) << "línea " << i + 1;
}

} // namespace

TEST(TablasDelMenu, FileAndConfigurationMenusItemForItem)
{
    m_zudevirare_frame marco;
    EXPECT_EQ(marco.text(), QString());
    ASSERT_NE(marco.item(QStringLiteral("m_file")), nullptr);
    EXPECT_EQ(marco.item(QStringLiteral("m_file"))->text(), QStringLiteral("&Archivo "));
    EXPECT_EQ(marco.item(QStringLiteral("m_definición"))->text(), QStringLiteral("Configuración"));
    comparar(contenido(marco, QStringLiteral("m_file")), k_archivo);
    comparar(contenido(marco, QStringLiteral("m_definición")), k_configuracion);

    QStringList superiores;
    for (const rt::MenuItem* i : marco.items())
        superiores.append(i->name());
    EXPECT_EQ(superiores, (QStringList{"m_file", "m_definición", "m_operación", "m_consultas", "m_cierres", "m_procesos",
                                       "m_tableros", "m_gráficas", "m_resultados", "m_exportar", "m_window", "m_help"}));
    // The block of Reportes, the head with what is below it; Help has its own test.
    QString ajenas;
    bool dentro = false;
    for (const QString& l : lineas(describir(marco))) {
        if (!l.startsWith(u' '))
            dentro = l.startsWith(QStringLiteral("m_resultados "));
        if (dentro)
            ajenas += l + u'\n';
    }
    comparar(ajenas, k_reportes);
}

TEST(TablasDelMenu, HelpIsTheLastMenuItemForItem)
{
    m_zudevirare_frame marco;
    ASSERT_FALSE(marco.items().isEmpty());
    EXPECT_EQ(marco.items().last()->name(), QStringLiteral("m_help"));
    EXPECT_EQ(marco.items().last()->text(), QStringLiteral("Ay&uda"));
    comparar(contenido(marco, QStringLiteral("m_help")), k_ayuda);

    // The company state reaches only the discontinued reports; the rights only the SQL console.
    rt::MenuItem* ayuda = marco.item(QStringLiteral("m_help"));
    EXPECT_EQ(marco.of_habilitar_por_empresa(&marco, false), 1);
    EXPECT_EQ(inhabilitadas(*ayuda), (QStringList{"m_tengounpindesoporte", "m_reportesdescontinuados"}));
    EXPECT_EQ(marco.of_habilitar_por_empresa(&marco, true), 1);
    EXPECT_EQ(inhabilitadas(*ayuda), QStringList{"m_tengounpindesoporte"});
    EXPECT_EQ(marco.of_habilitar_sql(false), 1);
    EXPECT_EQ(inhabilitadas(*ayuda), (QStringList{"m_tengounpindesoporte", "m_sql"}));
    EXPECT_EQ(marco.of_habilitar_sql(true), 1);
    EXPECT_EQ(inhabilitadas(*ayuda), QStringList{"m_tengounpindesoporte"});
}

TEST(TablasDelMenu, TheTablesAreSoundAndOnlyTheseOrdersAreShared)
{
    for (const rt::MenuDefinition* d :
         {&m_zudevirare_frame::definition(), &m_zudevirare_sheet::definition(), &m_zudevirare_reporte::definition()}) {
        const rt::MenuTableCheck check = rt::MenuTableCheck::run(*d);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(u'\n').toStdString();
        // "Proveedores" (Configuración) and "Formularios" (Operación) share order 8 by design, and
        // "Mensajes" the links' 990, the two sites 998.
        EXPECT_EQ(check.shared_orders, (QList<int>{8, 990, 998}));
    }
}

TEST(TablasDelMenu, TheFrameToolbarInOrder)
{
    m_zudevirare_frame marco;
    QStringList botones;
    for (const rt::Menu::ToolbarButton& b : marco.toolbar_buttons())
        botones.append(QStringLiteral("%1 %2").arg(b.item->toolbar_order()).arg(b.item->name()));
    // Equal orders keep menu order: "Proveedores" (Configuración) before "Formularios" (Operación).
    EXPECT_EQ(botones, (QStringList{"1 m_ingresodedocumentos", "5 m_ingresodenotasdecontabilidad", "6 m_notas",
                                    "7 m_integracióndesaldosdeunacuenta", "8 m_clientesyproveedores", "8 m_formularios",
                                    "60 m_cambiardeempresa", "80 m_calculadoradelsistema", "85 m_menúporselección",
                                    "90 m_calculadoradefacturasespeciales", "800 m_resultados",
                                    "883 m_consultarápidadedocumentos", "884 m_consultayreversióndedocumentos",
                                    "900 m_exportarlosdatosdeunaempresa", "990 m_mensajes", "995 m_helpindex",
                                    "999 m_enlacesrecomendados", "1000 m_exit"}));
}

TEST(TablasDelMenu, SheetAndReportMenusDifferOnlyWhereTheySay)
{
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    const QStringList del_marco = lineas(describir(marco));
    struct Caso {
        const rt::Menu* menu;
        QString raiz;
        QStringList solo_en_el_marco;
        QStringList solo_en_el_derivado;
    };
    const Caso casos[] = {
        {&hoja,
         QString(),
         {"m_file «&Archivo »", "  m_close «&Cerrar\\tCtrl+F4» atajo=371 ayuda=«Cerrar el documento actual» oculta inhabilitada",
          "  m_print «Imprimir» atajo=256 ayuda=«Imprimir el documento actual» imagen=print! barra=«Imprimir» espacio=1 "
          "sin_boton oculta inhabilitada",
          "  m_print_query «&Imprimir...\\tCtrl+P» atajo=336 ayuda=«Imprimir el documento actual» imagen=print! barra=«Print» "
          "espacio=1 sin_boton oculta inhabilitada",
          "  m_exit «S&alir» tag=«SMPREFIJO=Archivo» ayuda=«Salir del programa» imagen=exit! "
          "barra=«Terminar,Terminar la aplicación» orden=1000 espacio=1"},
         {"m_file «&Archivo»", "  m_close «&Cerrar\\tCtrl+F4» atajo=371 ayuda=«Cerrar el documento actual» oculta",
          "  m_print «Imprimir» atajo=256 ayuda=«Imprimir el documento actual» imagen=print! barra=«Imprimir» espacio=1 "
          "sin_boton oculta",
          "  m_print_query «&Imprimir...\\tCtrl+P» atajo=336 ayuda=«Imprimir el documento actual» imagen=print! barra=«Print» "
          "espacio=1 sin_boton oculta",
          "  m_exit «S&alir» tag=«SMPREFIJO=Archivo» ayuda=«Salir del programa» imagen=exit! "
          "barra=«Terminar,Terminar la aplicación» orden=1000 espacio=1 inhabilitada"}},
        {&reporte, QString(), {"m_file «&Archivo »"}, {"m_file «&Archivo»"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.menu->class_name().toStdString());
        const QStringList derivado = lineas(describir(*c.menu));
        EXPECT_EQ(c.menu->text(), c.raiz);
        EXPECT_EQ(menos(del_marco, derivado), c.solo_en_el_marco);
        EXPECT_EQ(menos(derivado, del_marco), c.solo_en_el_derivado);
    }
}
