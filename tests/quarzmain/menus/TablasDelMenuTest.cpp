/*
 * Holds the File, Configuration, Reports and Help menus as text tables and checks the built menu
 * objects against them line by line. A menu is dumped with describir, either as the contents of
 * one container or as the whole menu cut down to one block, and comparar reports the lines that
 * differ. The other tests cover what a dump does not settle: the soundness of the definitions, the
 * order of the toolbar, whether the pictures are known, and how the sheet and report menus depart
 * from the frame. An item changed in the menus needs the same change in its table line.
 */
#include "menu/MenuTableCheck.h"
#include "menu/Pictures.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "sheets/vo_botones_reportes.h"
#include "menus_de_prueba.h"

#include <gtest/gtest.h>

#include <functional>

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
    "derechos=of_habilitar_toda_la_base\n"
    "m_eliminarunatotalmenteunaempresa «Eliminar los datos de una empresa» tag=«SMPREFIJO=Archivo» "
    "derechos=of_habilitar_eliminar_empresa\n"
    "m_121011071801 «-»\n"
    "m_backupexterno «Backup externo» sin_boton derechos=of_habilitar_administracion\n"
    "  m_sacarbackupexterno «Sacar backup externo» derechos=of_habilitar_administracion\n"
    "  m_restaurarbackupexternocreararchivodebasededatos «Restaurar backup externo (Crear archivo de base de datos)» "
    "tag=«SMPREFIJO=Archivo» derechos=of_habilitar_administracion\n"
    "m_1912252013 «-» oculta\n"
    "m_vaciadototaldelosdatos «Vaciado de la base de datos» tag=«SMPREFIJO=Archivo» sin_boton "
    "derechos=of_habilitar_exportar_y_vaciar,of_habilitar_toda_la_base\n"
    "m_dash3 «-»\n"
    "m_exit «S&alir» tag=«SMPREFIJO=Archivo» ayuda=«Salir del programa» imagen=exit! "
    "barra=«Terminar,Terminar la aplicación» orden=1000 espacio=1\n";

// First-level lines carry no indentation because contenido hands over a container's contents
// without its head. A field that an item lacks is left out of its line, not written empty.
// Captions count to the last character: the space before the closing mark in «Períodos contables
// anuales y mensuales » is expected text. The tab of a caption is spelled as a backslash and a t,
// not as a tab character, so the dump has to spell it likewise. Several routines under derechos
// are joined by a comma, as for m_crearyredefinirempresas.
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

// The Reports menu from the quick guide to the inventory book, item for item, and the later
// entries as far as the rights routines and the company caption reach them.
const char* const k_reportes =
    "m_resultados «Repor&tes» ayuda=«Reportes» imagen=report! orden=800 cascada\n"
    "  m_guíarápidadequarzelocontador «Guía rápida de Quarzelo Contador» tag=«SMPREFIJO=Reportes» "
    "imagen=uncomment! presionada=Uncomment! barra=«Guía» orden=999\n"
    "  m_1109262157 «-»\n"
    "  m_listado_carta_de_cuenta «Catálogos de cuentas» tag=«Empresa=S» ayuda=«Catálogos de cuentas»\n"
    "    m_listado_de_cuentas_contables «Catálogo de cuentas contables completo» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_listadodecuentasdeoperación «Catálogo de cuentas contables jerarquizado. Cuentas la derecha» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_visualizacióndelajerarquíadecuentas «Visualización de la jerarquía de cuentas.» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_catálogodecuentasagrupadoporcuentapuc «Catálogo de cuentas agrupado por cuenta PUC»\n"
    "    m_131015_1140 «-»\n"
    "    m_clasificacion_cuentas_fde «Clasificación de cuentas para el estado de flujo de efectivo» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_listadodedocumentos «Listados de documentos» tag=«Empresa=S»\n"
    "    m_listadosdedocumentosporfechadeldocumento «Listados de documentos por fecha del documento»\n"
    "      m_listadocondescripción «Listado de documentos entre dos fechas con descripción» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» ayuda=«Listado de documentos» imagen=custom070! barra=«Documentos»\n"
    "      m_listadoconlibrador «Listado de documentos entre dos fechas con librado» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodedocumentosagrupadosportipo «Listado de documentos entre dos fechas agrupados por tipo» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_130222_1712 «-»\n"
    "      m_detallecontablededocumentosdeunacuentabancaria «Listado de documentos entre dos fechas de una cuenta "
    "bancaria con detalle contable» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodedocumentosdeunacuentabancariaagrupadosportipo «Listado de documentos de una cuenta bancaria "
    "agrupados por tipo» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodedocumentosdeunacuentabancariaagrupadosportipoconlibrado «Listado de documentos de una cuenta "
    "bancaria agrupados por tipo con librado» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodeuntipodedocumentocondetallecontable «Listado de documentos entre dos fechas de un tipo con "
    "detalle contable» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodedocumentosdeunproveedor «Listado de documentos de un proveedor/cliente entre dos fechas "
    "agrupados por tipo» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodedocumentosdeunacuentacontable «Listado de documentos entre dos fechas de una cuenta "
    "contable» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_130624_2241 «-»\n"
    "      m_listadodedocumentosdepequeñocontribuyente «Listado de documentos entre dos fechas de pequeño "
    "contribuyente » tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_1503081045 «-»\n"
    "      m_listadodedocumentosdeventasconisr «Listado de facturas de ventas con ISR entre dos fechas» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodefacturasdeventasconisrynombredelcliente «Listado de facturas de ventas con ISR y nombre del "
    "cliente entre dos fechas» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodefacturasdeventasconretenciondeivaynombredelcliente «Listado de facturas de ventas con "
    "Retencion de IVA y nombre del cliente» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_201609291705 «-»\n"
    "      m_listadodefacturasconanotacionesdecombustible «Listado de facturas de combustibles» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_1610140851 «-»\n"
    "      m_listadodedocumentosentredosfechasdeuntipo «Listado de documentos entre dos fechas de un tipo» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_listadodedocumentosfaltantesencorrelativo «Listado de documentos faltantes en correlativo» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_listadosdedocumentosporperiododeoperaci «Listados de documentos. Varios periodos»\n"
    "      m_listadodedocumentosdeuntipoenunperiodo «Listado de documentos de un tipo» "
    "tag=«EMPRESA=S;SMPREFIJO=Reportes»\n"
    "      m_listadodetodoslosdocumentosdeunperiodo «Listado de documentos de una cuenta bancaria con detalle "
    "contable» tag=«Empresa=S;SMPREFIJO=Reportes» inhabilitada\n"
    "      m_1601251016 «-»\n"
    "      m_1510091512 «Listado de documentos de un proveedor/cliente agrupados por tipo por periodo contable» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_1510091513 «Listado de documentos de una cuenta contable por periodo contable» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_listadodedocumentosrelacionadosaundocumentodecxpocxc «Listado de documentos relacionados a un documento "
    "de CxP o CxC»\n"
    "    m_1702251324 «-»\n"
    "    m_todoslosasientoscontablesdelperiodo «Todos los asientos contables del periodo» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_200410141229 «-»\n"
    "  m_movimientosdecuenta «Movimientos de cuenta» tag=«Empresa=S»\n"
    "    m_movimientodeunacuenta «Movimiento de cuenta por periodos contables\\tAlt+M» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=589 imagen=custom003! barra=«Movimiento»\n"
    "    m_movimientodeunacuentaentredosfechas «Movimiento de una cuenta entre dos fechas» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_2101291033 «-»\n"
    "    m_movimientoderangodecuentasporperiodoscontables «Movimiento de rango de cuentas por periodos "
    "contables\\tAlt+K» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=587\n"
    "    m_movimientorango «Movimiento de rango de cuentas por periodos sin agrupar meses\\tAlt+Shift+H» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=1608\n"
    "    m_2101291032 «-»\n"
    "    m_movimientodeunacuentaenformatodellibromayorretrato «Movimiento de una cuenta en formato del Libro Mayor "
    "(Retrato)» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_movimientodeunacuentaenformatodellibromayor «Movimiento de una cuenta en formato del Libro Mayor "
    "(Paisaje)» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_movimientodeunacuentaenformatodellibromayorfecha «Movimiento de una cuenta en formato del Libro Mayor + "
    "Fecha» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1304182232 «-»\n"
    "    m_aplicaciónnetadecuentasenunaño «Efecto neto mensual por cuenta» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosdefindemes «Matriz de saldos. Cuentas vrs meses» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_matrizdecargosyabonoscuentasvrsmeses «Matriz de cargos y abonos. Cuentas vrs meses» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_matrizdecontabilizacióndocumentosvrscuentas «Matriz de contabilización. Documentos vrs cuentas» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_balancesdesaldos «Balances de saldos» tag=«Empresa=S»\n"
    "    m_balancedesaldos «Balance de saldos\\tAlt+B» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=578 "
    "imagen=selectreturn! barra=«Balance»\n"
    "    m_1912231549 «-»\n"
    "    m_balancedesaldospuc «Balance de saldos PUC» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_balancedesaldosacordealpuc «Balance de saldos PUC de validación» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_balancedesaldospucdeexportación «Balance de saldos PUC para copiar y pegar al Excel de la SAT» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_200410141230 «-»\n"
    "  m_estadosderesultados «Estados de Resultados» tag=«Empresa=S»\n"
    "    m_estadoderesultados «Estado de resultados\\tAlt+R» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=594\n"
    "    m_estadoderesultadosresumen «Estado de resultados. Resumen» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_edrporsucursal «Estado de resultados por sucursal» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1506151038 «-»\n"
    "    m_edr_detallado_1sem «Estado de resultados detallado por mes. Primer semestre» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadoderesultadosdetalladopormessegundosemestre «Estado de resultados detallado por mes. Segundo "
    "semestre» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_edr_por_mes_ano «Estado de resultados detallado por mes. Año completo» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1907242057 «-»\n"
    "    m_estadoderesultadosdetalladopormesconporcentajeprimersemestre «Estado de resultados detallado por mes "
    "con porcentaje. Primer semestre» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadoderesultadosdetalladopormesconporcentajesegundosemestre «Estado de resultados detallado por mes "
    "con porcentaje. Segundo semestre» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1506151039 «-»\n"
    "    m_estadoderesultadosdeusointerno «Estado de resultados de uso interno por mes» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadode «Estado de resultados de uso interno por mes. Letra pequeña» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadoderesultadosdeusointernoportrimestre «Estado de resultados de uso interno por trimestre» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_balancesgenerales «Balances Generales» tag=«Empresa=S»\n"
    "    m_balancegeneralunperiodo «Balance General un periodo mensual\\tAlt+G» tag=«Empresa=S;SMPREFIJO=Reportes» "
    "atajo=583\n"
    "    m_balancegeneralunperiodomensualsinporcentajes «Balance General un periodo mensual sin porcentajes» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_balancegeneral6periodosmensuales «Balance General 6 periodos mensuales» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_edoyap «Flujo de Efectivo» tag=«Empresa=S»\n"
    "    m_estadodeflujodeefectivo «Estado de Flujo de Efectivo\\tAlt+F» tag=«Empresa=S;SMPREFIJO=Reportes» "
    "atajo=582\n"
    "    m_estadodeorígenesyaplicacionesdeefectivo «Orígenes y aplicaciones» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_estadodecambiosenelpatrimonioneto «Estado de Cambios en el Patrimonio Neto\\tAlt+P» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=592\n"
    "  m_200410141230aab «-»\n"
    "  m_librodediario «Libro Diario» tag=«Empresa=S»\n"
    "    m_diariodetalladoconnombredecuentaydescripción «Diario detallado. Nombre de cuenta y descripción. Con "
    "encabezados por asiento\\tAlt+D» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=580\n"
    "    m_diariodetalladonombredecuentaydescripciónsinencabezadosporasiento «Diario detallado. Nombre de cuenta y "
    "descripción. Sin encabezados por asiento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_2303210857 «-»\n"
    "    m_diariodetallado «Diario detallado» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_diariodetalladosinencabezadosporasiento «Diario detallado. Sin encabezados por asiento» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_diariodealladoconnombresdecuentas «Diario detallado con nombres de cuentas» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_diariodetalladoconnombresdecuentasporfechadedocumentos «Diario detallado con nombres de cuentas y "
    "ordenado por fecha de documentos» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_2303210855 «-»\n"
    "    m_diarioresumido «Diario resumido» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_libromayorgeneral «Libro Mayor» tag=«Empresa=S»\n"
    "    m_mayordetallado «Mayor detallado\\tAlt+Y» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=601 ayuda=«Mayor "
    "detallado» imagen=datawindow1! barra=«Mayor» espacio=10\n"
    "    m_mayordetalladomultiperiodo «Mayor detallado. Letra pequeña» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_mayordetalladorangodemeses «Mayor detallado. Rango de periodos. Letra pequeña» tag=«SMPREFIJO=Reportes»\n"
    "    m_2303232131 «-»\n"
    "    m_mayordetalladosinacumulado «Mayor detallado sin acumulado» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_mayordetalladoordenfechadoctos «Mayor detallado ordenado por fecha de documentos» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_mayordetalladoformatoretrato «Mayor detallado formato retrato» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1506021532 «-»\n"
    "    m_mayorresumidoenformatoretrato «Mayor resumido en formato retrato» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_mayorresumido «Mayor resumido en formato paisaje» tag=«Empresa=S;SMPREFIJO=Reportes» sin_boton\n"
    "  m_inventarios «Libro de Inventario» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_librodenotas «Libro de Notas a los Estados Financieros» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_librodeformularios «Libro de Formularios» tag=«Empresa=S»\n"
    "    m_librodeformulariosenformatoretrato «Libro de Formularios en formato retrato» tag=«Empresa=S»\n"
    "    m_librodeformulariospaisaje «Libro de Formularios en formato paisaje» tag=«Empresa=S»\n"
    "  m_librosdepequeñocontribuyente «Libro de Pequeño Contribuyente» tag=«Empresa=S»\n"
    "    m_ivapequeñocontribuyenteversión3 «Libro de 'Pequeño Contribuyente' versión 4\\tAlt+Shift+P» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=1616\n"
    "    m_librodepequeñocontribuyenteversión3porsucursal «Libro de 'Pequeño Contribuyente' versión 4 "
    "por sucursal\\tAlt+Shift+S» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=1619\n"
    "  m_conciliacióncuadrática «Conciliación cuadrática»\n"
    "    m_operacionesdetallasportipodedocumentounperiodomensual «Operaciones detalladas por Tipo de "
    "Documento. Un periodo mensual»\n"
    "    m_operacionesdetalladaspordocumentounperiodomensual «Operaciones detalladas por documento. Un periodo mensual»\n"
    "    m_2306202012 «-»\n"
    "    m_operacionesconsolidadasporcuenta «Operaciones consolidadas por cuenta. Un año»\n"
    "    m_operacionesdetalladaspordocumento «Operaciones detalladas por documento. Un año»\n"
    "  m_200410171229 «-»\n"
    "  m_iva «IVA» tag=«Empresa=S»\n"
    "    m_ivacomprasversionampliada «IVA compras\\tAlt+C» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=579 "
    "imagen=datawindow! barra=«IVA Compras»\n"
    "    m_compras_vrs_sat «Conciliación con documentos de compras en la SAT» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_listadodedocumentosdecomprasconiva «Listado de documentos de compras con IVA» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_ivacomprasconsolidado «IVA compras por sucursal\\tAlt+S» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=595\n"
    "    m_ivaauxiliardeproveedoresmayores «IVA compras. Proveedores mayores adscritos al régimen "
    "general del IVA» tag=«Empresa=S;SMPREFIJO=Reportes» ayuda=«IVA compras. Proveedores mayores adscritos al régimen general del IVA»\n"
    "    m_1902021935 «-»\n"
    "    m_ivaventasversionampliada «IVA ventas\\tAlt+V» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=598 "
    "imagen=DataWindow5! barra=«IVA Ventas»\n"
    "    m_ventas_vrs_sat «Conciliación con documentos de ventas en la SAT»\n"
    "    m_listadodedocumentosconiva «Listado de documentos de ventas con IVA» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_ivaventasconsolidadopordía «IVA ventas consolidado por día, tipo de documento y serie» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_ivaventasresumendiario «IVA ventas resumen diario. USO INTERNO» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1902021936 «-»\n"
    "    m_ivacomprasyventasversionesantiguas «IVA compras y ventas (otros reportes)» tag=«Empresa=S»\n"
    "      m_ivaventasconsolidado «IVA ventas toda la empresa (Integra todas las ventas en un solo "
    "reporte)\\tAlt+J» tag=«Empresa=S» atajo=586\n"
    "      m_ivaventasconsolidadopordíay «IVA ventas toda la empresa consolidado por día (Integra todas "
    "las ventas en un solo reporte)» tag=«Empresa=S»\n"
    "  m_120812_1728 «-»\n"
    "  m_bancos «Bancos» tag=«Empresa=S»\n"
    "    m_estadodeunacuentabancaria «Estado de una cuenta bancaria\\tAlt+H» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=584\n"
    "    m_170707 «-»\n"
    "    m_movimientodeunacuentaenunperiodo «Movimiento de una cuenta bancaria. Formato retrato» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_movimientodeunacuentabancariaformatopaisaje «Movimiento de una cuenta bancaria. Formato "
    "paisaje» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_mov_bancos_nit_referencia «Movimiento de una cuenta bancaria. Formato paisaje con NIT y "
    "Referencia» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_movimientodeunacuentabancarialibradoydescripción «Movimiento de una cuenta bancaria. Librado "
    "y descripción» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1710092140 «-»\n"
    "    m_conciliación «Conciliación\\tAlt+O» tag=«Empresa=S;SMPREFIJO=Reportes» atajo=591\n"
    "    m_1706242228 «-»\n"
    "    m_cashflowdeusointerno «Cashflow de uso interno por trimestre» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» oculta inhabilitada\n"
    "    m_contabilizacióndedocumentosbancariosmatrizdedocumentosversuscuentascontables «Contabilización "
    "de documentos bancarios. Matriz de documentos versus cuentas contables» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_cuentasporpagaryporcobrar «Cuentas por pagar» tag=«Empresa=S»\n"
    "    m_estadodecuentadeproveedor «Estado de cuenta de proveedor. Moneda nacional\\tAlt+Q» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=593\n"
    "    m_estadodecuentadeproveedorunperiodomonedadeldocumentobase «Estado de cuenta de proveedor. Un "
    "periodo moneda del documento base» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadodecuentadeproveedormatrizdeaplicaciónportipodedocumento «Estado de cuenta de proveedor. "
    "Matriz de aplicación por tipo de documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadodecuentadeproveedorcondetalledeaplicaciones «Estado de cuenta de proveedor. Detalle de "
    "aplicaciones. Una moneda» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_2105280940 «-»\n"
    "    m_cxpdetaplicdocumentos «Detalle de aplicación de documentos a un proveedor. Por periodo de la "
    "base» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_171111_2008 «-»\n"
    "    m_auxiliardecxp «Auxiliar de CxP. Expresado en moneda del documento base\\tAlt+W» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=599\n"
    "    m_auxiliardecxpdetalladopordocumento «Auxiliar de CxP por documento. Expresado en moneda del "
    "documento base» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_auxiliarxxx «Auxiliar de CxP. Matriz de saldos por tipo de documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1808240851 «-»\n"
    "    m_saldostotalesporproveedor «Saldos totales por proveedor» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosdeunproveedordetalladopordocumento «Saldos de un proveedor. Detallado por documento» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosdeproveedores «Saldos a todos los proveedores. Detallado por documento» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_matrizdesaldosdecxpportipodedocumento «Saldos a proveedores por tipo de documento. Matriz "
    "proveedores vrs tipos de documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosaproveedorespordocumentomatrizproveedoresvrstiposdedocumentos «Saldos a proveedores por "
    "documento. Matriz proveedores y periodos vrs tipos de documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_0 «-»\n"
    "    m_bas_cxp «Balance de antigüedad de saldos de CxP» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1711091334 «-»\n"
    "    m_matrizdecomprasproveedoresvrsmeses «Matriz de compras. Proveedores vrs Meses» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_auxiliardecxpdetalladoportipodedocumento «Operaciones de CxP por tipo de documento» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_ventas «Cuentas por cobrar» tag=«Empresa=S»\n"
    "    m_estadodecuentadecliente «Estado de cuenta de cliente. Moneda nacional\\tAlt+Z» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=602\n"
    "    m_estadodecuentadeclienteunperiodomonedadeldocumentobase «Estado de cuenta de cliente. Un "
    "periodo moneda del documento base» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc «Estado de cuenta de "
    "cliente. Matriz de aplicación por tipo de documento» tag=«Empresa=S;SMPREFIJO=Reportes» inhabilitada\n"
    "    m_estadodecuentadeclientedocumentosdeunamoneda «Estado de cuenta de cliente. Documentos de una "
    "moneda» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_2105080943 «-»\n"
    "    m_detalledeaplicacióndedocumentosauncliente «Detalle de aplicación de documentos a un cliente. "
    "Por periodo de la base» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1808240845 «-»\n"
    "    m_auxiliardecxc «Auxiliar de CxC. Expresado en moneda del documento base\\tAlt+X» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» atajo=600\n"
    "    m_auxiliardecxcdealladopordocumento «Auxiliar de CxC. Detalle por documento. Expresado en "
    "moneda del documento base» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_auxiliardecxcmatrizdesaldosportipodedocumento «Auxiliar de CxC. Matriz de saldos por tipo de "
    "documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1808240849 «-»\n"
    "    m_saldostotalesporcliente «Saldos totales por cliente» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosdeunclientedetalladopordocumento «Saldos de un cliente. Detallado por documento»\n"
    "    m_saldosdeclientesdetdoc «Saldos de todos los clientes. Detallado por documento» "
    "tag=«Empresa=S;SMPREFIJO=Reportes» inhabilitada\n"
    "    m_saldosdecxcportipodedocumento «Saldos de clientes por tipo de documento. Matriz clientes vrs "
    "tipos de documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosaclientespordocumentomatrizclientesydocumentosvrstiposdedocumentos «Saldos a clientes "
    "por documento. Matriz clientes y periodos vrs tipos de documento» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1808240906 «-»\n"
    "    m_bas_cxc «Balance de antigüedad de saldos de CxC» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_161228_1801 «-»\n"
    "    m_matrizdeventasclientesvrsmeses «Matriz de ventas. Clientes vrs meses» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_operacionesdecxcportipodedocumento «Operaciones de CxC por tipo de documento» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_reportes_af «Activos fijos» tag=«Empresa=S»\n"
    "    m_listadodeactivosfijos «Listado de activos fijos» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_depreciacionesdeunperiodo «Auxiliar de activos fijos de un periodo» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_2403252147 «-»\n"
    "  m_monitoreodeladministrador «Monitoreo del administrador» derechos=of_habilitar_administracion\n"
    "    m_todaslasempresas «Listados y estadísticas de todas las empresas»\n"
    "      m_listadosdeempresas «Listado de empresas en el sistema» tag=«SMPREFIJO=Reportes»\n"
    "      m_130311_1009 «-»\n"
    "      m_listadodeempresasactivasysuúltimoperiodocerrado «Listado de empresas activas y su último periodo cerrado»\n"
    "      m_estadísticasdedocumentosoperadosporempresa «Estadística de documentos procesados empresa "
    "por periodo fiscal» tag=«SMPREFIJO=Reportes»\n"
    "      m_matrizdedocumentosoperadosfechavrsusuario «Matriz de documentos operados. Fecha vrs "
    "usuario» tag=«SMPREFIJO=Reportes»\n"
    "      m_documentosoperadosporusuario «Matriz de documentos operados. Empresa, fecha vrs usuario» "
    "tag=«SMPREFIJO=Reportes»\n"
    "      m_matrizdedocumentosoperadosyaplicacionesempresafechavrsusuario «Matriz Empresa y Fecha vrs "
    "documentos operados y aplicaciones de un usuario» tag=«SMPREFIJO=Reportes»\n"
    "    m_empresaactual «Listados y estadísticas de Empresa actual» tag=«Empresa=S»\n"
    "      m_estadísticadedocumentos «Estadística de documentos por periodo contable» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_estadísticaportipodedocumento «Estadística por 'Tipo de Documento' por periodo contable» "
    "tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_2306150923 «-»\n"
    "    m_erroresyvalidaciones «Errores y validaciones»\n"
    "      m_erroresdeoperación «Errores de cuentas totalizadoras» tag=«SMPREFIJO=Reportes»\n"
    "      m_erroresdeasientosdescuadrados «Errores de asientos descuadrados» tag=«SMPREFIJO=Reportes»\n"
    "      m_1304161203 «-»\n"
    "      m_listadodenitsqueconvienerevisar «Listado de NITs que conviene revisar» tag=«SMPREFIJO=Reportes»\n";

// Help: six separators, the links' drop-down in two columns with two hidden links (one also
// disabled), the support submenu with its seven entries (the deletion created disabled), the
// discontinued-reports head, and About marked as such.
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
    "m_soporte «Opciones especiales para el departamento de soporte» derechos=of_habilitar_sql\n"
    "  m_iddelaempresa «ID de la empresa» tag=«SMPREFIJO=Soporte;SMVISIBLE=N»\n"
    "  m_generadordescriptdeorden «Generador de script de orden»\n"
    "  m_generarcontraseñaparaperfildeconexiones «Generar contraseña para perfil de conexiones» "
    "tag=«SMPREFIJO=Soporte;SMVISIBLE=N»\n"
    "  m_exportarlosdatosdeunaempresaconencabezados «Exportar los datos de una empresa a Excel con encabezados en un "
    "archivo .ZIP»\n"
    "  m_correccionesautomatizadas «Correcciones automatizadas»\n"
    "    m_correccióndeproblemasdecuentas «Corrección de problemas de cuentas heredados de Quarzelo Contador 1» "
    "tag=«SMPREFIJO=Soporte;SMVISIBLE=N»\n"
    "    m_correccióndelivadepequeñoscontribuyentes «Corrección del IVA e ISR de pequeños contribuyentes (Puesta a cero)» "
    "tag=«SMPREFIJO=Soporte;SMVISIBLE=N»\n"
    "    m_1602100931 «-»\n"
    "    m_correccióndevaloresnullenlacantidaddedetallescontables «Corrección de valores NULL en la cantidad de detalles "
    "contables» tag=«Empresa=S;SMVISIBLE=N»\n"
    "    m_correccióndelordendeperiodos «Corrección del orden de periodos solo de la empresa actual» "
    "tag=«Empresa=S;SMVISIBLE=N»\n"
    "    m_correccióndelordendeperiodosdetodaslasempresas «Corrección del orden de periodos de TODAS las empresas» "
    "tag=«SMVISIBLE=N»\n"
    "    m_1711291052 «-»\n"
    "    m_correccióndevaloresdeaplicacionesnull «Corrección de valores de aplicaciones NULL»\n"
    "    m_2107162056 «-»\n"
    "    m_correcciónautomáticadetiposdedocumentosconsucursalesdeotraempresa «Corrección automática de Tipos de Documentos "
    "con sucursales de otra empresa»\n"
    "    m_correcciónautomáticadedocumentoscontablesconsucursalesdeotraempresa «Corrección automática de Documentos "
    "Contables con sucursales de otra empresa»\n"
    "    m_2110232028 «-»\n"
    "    m_correcciónautomáticadeproblemadelnuevoaño «Corrección automática de problema del nuevo año»\n"
    "    m_2 «Corrección automática de NITs con CR (Carriage Return)»\n"
    "  m_eliminacionesautomatizadas «Eliminaciones automatizadas» cascada\n"
    "    m_eliminardocumentosdelaempresa «Eliminar algunos datos de una empresa» "
    "ayuda=«Eliminar algunos datos de una empresa» inhabilitada\n"
    "  m_restaurarunbackupq1boq2b «Restaurar de archivo Q1B o Q2B»\n"
    "m_sql «Comandos SQL» tag=«SMPREFIJO=Soporte;SMVISIBLE=N» atajo=512 derechos=of_habilitar_sql\n"
    "m_mejoraderendimiento «Mejora de rendimiento» tag=«SMPREFIJO=Archivo;SMVISIBLE=N»\n"
    "m_130419_1008 «-»\n"
    "m_reportesdescontinuados «Reportes descontinuados» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_reportesdescontinuadosdeiva «Reportes descontinuados de IVA»\n"
    "    m_librodecompras «IVA compras versión 1 (Descontinuada)» tag=«Empresa=S;SMPREFIJO=Reportes» ayuda=«IVA Compras»\n"
    "    m_ivacomprasversión2 «IVA compras versión 2 (Descontinuada)» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_ivacomprasversiónantigua3 «IVA compras versión 3 (Descontinuada)»\n"
    "      m_ivacomprasversión3todalaempresadescontinuada «IVA compras versión 3. Toda la empresa (Descontinuada)» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "      m_ivacomprasversión3sucursaldescontinuada «IVA compras versión 3. Sucursal (Descontinuada)» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_161228_1759 «-»\n"
    "    m_librodeventas «IVA ventas versión 1 (Descontinuada)» tag=«Empresa=S;SMPREFIJO=Reportes» ayuda=«IVA Ventas» sin_boton\n"
    "    m_20120812_1908 «-»\n"
    "    m_ivapequeñocontribuyenteversión1 «IVA 'Pequeño Contribuyente' versión 1» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_ivapequeñocontribuyenteversión1porsucursal «IVA 'Pequeño Contribuyente' versión 1 por sucursal» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_librodecomprasyventaspequeñocontribuyente «IVA 'Pequeño Contribuyente' versión 2» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_ivapequeñocontribuyenteporsucursal «IVA 'Pequeño Contribuyente' versión 2 por sucursal» tag=«Empresa=S;SMPREFIJO=Reportes» inhabilitada\n"
    "  m_librodeformulariosv1 «Libro de formularios v1»\n"
    "  m_estadodecuentadeunproveedormonedanacionalversionhasta180516 «Estado de cuenta de un proveedor. Moneda nacional. Versión 170201»\n"
    "  m_estadodecuentadeunclientemonedanacionalversionhasta180516 «Estado de cuenta de un cliente. Moneda nacional. Versión 170201»\n"
    "  m_estadosdecuentatodoslosclientesmonedanacional «Estados de cuenta todos los clientes. Moneda nacional» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_estadosdecuentadetodoslosproveedoresmonedanacional «Estados de cuenta de todos los proveedores. Moneda nacional» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_pequeñocontribuyenteversión3 «Pequeño Contribuyente v3»\n"
    "  m_pequeñocontribuyenteporsucursalv3 «Pequeño Contribuyente por sucursal v3»\n"
    "  m_matrizdeoperacionescargosyabonosproveedorvrsperiodo «Matriz de operaciones. Cargos y abonos. Proveedor vrs periodo»\n"
    "  m_matrizdeoperacionesclientevrsperiodo «Matriz de operaciones. Cargos y abonos. Cliente vrs periodo»\n"
    "  m_reportesdecxpversión1 «Reportes  de CxP versión 1»\n"
    "    m_estadodecuentadeunproveedor «Estado de cuenta de un proveedor. Versión 1» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosdecxp «Saldos de CxP. Versión 1» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1707251126 «-»\n"
    "    m_estadodecuentadeproveedoraunacolumna «Estado de cuenta de proveedor a una columna» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "  m_reportescxcversión1 «Reportes CxC versión 1»\n"
    "    m_estadodecuentadeuncliente «Estado de cuenta de un cliente. Versión 1» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_saldosdecxc «Saldos de CxC. Versión 1» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "    m_1701020923 «-»\n"
    "    m_estadodecuentadeclienteaunacolumna «Estado de cuenta de cliente a una columna» tag=«Empresa=S;SMPREFIJO=Reportes»\n"
    "m_121227_1110 «-»\n"
    "m_verificarsihaynuevasversiones «Verificar si hay nuevas versiones» tag=«SMPREFIJO=Ayuda»\n"
    "m_1803010929 «-»\n"
    "m_aboutdorazoza «&Acerca...» tag=«SMPREFIJO=Ayuda;SMVISIBLE=N» ayuda=«Mostrar la ventana Acerca» acerca\n";

// Dumps and tables both pass through here, so a line break at the end of one and not of the other
// makes no difference. An empty text gives an empty list, not a list with one empty line, and
// blank lines inside a text are dropped without a failure.
QStringList lineas(const QString& texto) { return texto.split(u'\n', Qt::SkipEmptyParts); }

// The items below one top-level container, one level up so they read as the tables above.
QString contenido(const rt::MenuItem& menu, const QString& contenedor)
{
    const rt::MenuItem* c = menu.item(contenedor);
    if (!c)
        return {};
    // describir, given an item, starts with the items below it and without indentation: nothing
    // here removes a head or leading spaces, and k_archivo begins with m_menúporselección, not
    // with m_file. The loop puts back the line break that the split took away, which gives the
    // text the same shape as a table.
    QString out;
    for (const QString& l : lineas(describir(*c)))
        out += l + u'\n';
    return out;
}

// The check is an EXPECT, so a mismatch stops neither this loop nor the calling test, and a run
// can show the differences of File and Configuration together. The number in the message counts
// table lines from 1, not source lines, because one table line may be spread over several string
// pieces: m_new, written in two pieces, is «línea 3» of k_archivo.
void comparar(const QString& real, const char* esperado)
{
    const QStringList a = lineas(real);
    // The tables are plain char strings with accents and angle quotes in UTF-8. Decoding them as
    // such before the comparison matters, as names like m_definición and the quotes around each
    // caption would otherwise not match the dump.
    const QStringList b = lineas(QString::fromUtf8(esperado));
    // The loop runs to the longer of the two lists, and value(i) gives an empty string past the
    // end of the shorter one, where plain indexing would be out of range. With 3 real lines
    // against 4 expected, i = 3 compares an empty string with the fourth line and fails. After a
    // line is added or lost in the middle, the lines below are compared one position off, so read
    // the first failure first.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        EXPECT_EQ(a.value(i), b.value(i)) << "línea " << i + 1;
}

} // namespace

// File and Configuration are compared without their heads, so the captions of those two heads are
// checked on their own with text(). Reports is compared with its head line included and is cut out
// of the full dump for that reason. The remaining menus appear here by name and order alone.
TEST(TablasDelMenu, FileAndConfigurationMenusItemForItem)
{
    m_zudevirare_frame marco;
    // QString compares a null and an empty string as equal, so this asks for a root without a
    // caption, whichever of the two it holds.
    EXPECT_EQ(marco.text(), QString());
    // An ASSERT and not an EXPECT, because the next line dereferences the result of the same
    // lookup.
    ASSERT_NE(marco.item(QStringLiteral("m_file")), nullptr);
    // The space after Archivo belongs to the frame's caption. The sheet and report menus have the
    // caption without it, and SheetAndReportMenusDifferOnlyWhereTheySay expects exactly that
    // difference, so a change here also touches the lists of that test.
    EXPECT_EQ(marco.item(QStringLiteral("m_file"))->text(), QStringLiteral("&Archivo "));
    EXPECT_EQ(marco.item(QStringLiteral("m_definición"))->text(), QStringLiteral("Configuración"));
    // The shortcut number and the key named in the caption are separate fields of a line and have
    // to agree. The captions show the pattern: Ctrl+D is 324, which is 256 + 68, the code of D;
    // Shift+F1 is 1136, which is 1024 + 112, the number that F1 has in the Help table. A new key
    // in a caption therefore needs a new atajo as well.
    comparar(contenido(marco, QStringLiteral("m_file")), k_archivo);
    comparar(contenido(marco, QStringLiteral("m_definición")), k_configuracion);

    QStringList superiores;
    // Just the top level is walked; the items below the heads are left to the tables. The order
    // matters further down, where the Reports block ends at whatever head follows m_resultados.
    for (const rt::MenuItem* i : marco.items())
        superiores.append(i->name());
    // The lists are compared position by position, so a menu that is moved fails just as one that
    // is missing or added does.
    EXPECT_EQ(superiores, (QStringList{"m_file", "m_definición", "m_operación", "m_consultas", "m_cierres", "m_procesos",
                                       "m_tableros", "m_gráficas", "m_resultados", "m_exportar", "m_window", "m_help"}));
    // The block of Reportes, the head with what is below it; Help has its own test.
    QString ajenas;
    // Describing the whole menu keeps the heads and indents the levels below them, which is how
    // k_reportes is written. contenido would lose the line of m_resultados itself, and with it the
    // check of its help text, its picture, its order 800 and its cascada flag.
    bool dentro = false;
    for (const QString& l : lineas(describir(marco))) {
        // A head is recognised by having no leading space, and it settles the matter for the lines
        // below it: m_resultados opens the block and the next head, m_exportar, closes it. The
        // space at the end of the prefix makes the full name count, so a head whose name merely
        // begins with m_resultados would not open the block.
        if (!l.startsWith(u' '))
            dentro = l.startsWith(QStringLiteral("m_resultados "));
        if (dentro)
            ajenas += l + u'\n';
    }
    // If no head matched, ajenas is still empty and each line of the table fails, so a lost
    // Reports menu cannot pass as an empty match.
    comparar(ajenas, k_reportes);
}

// Works in two stages on one menu object: first the table as the menu is created, then a series of
// switches by company and by SQL rights, with the disabled items read after each. Each stage
// starts from the state the one before has left, so the calls cannot be reordered without changing
// the expected lists.
TEST(TablasDelMenu, HelpIsTheLastMenuItemForItem)
{
    m_zudevirare_frame marco;
    // last() may not be called on an empty list, so a menu without heads ends the test here.
    ASSERT_FALSE(marco.items().isEmpty());
    // The position is checked apart from the contents, because the lookups of m_help by name
    // further down would not notice a menu placed after it.
    EXPECT_EQ(marco.items().last()->name(), QStringLiteral("m_help"));
    // The raw caption is compared, with the ampersand that marks the access key, so moving the
    // mark to another letter fails here.
    EXPECT_EQ(marco.items().last()->text(), QStringLiteral("Ay&uda"));
    // This has to come before the switches below. The table describes the flags at creation, where
    // m_ivapequeñocontribuyenteporsucursal is still disabled; once the company state has been
    // applied, that line would read differently.
    comparar(contenido(marco, QStringLiteral("m_help")), k_ayuda);

    // The company state reaches only two corrections and the discontinued reports' company items; the rights
    // only the support submenu and the SQL console.
    rt::MenuItem* ayuda = marco.item(QStringLiteral("m_help"));
    // The walk starts at the menu itself and has to get down to
    // m_ivacomprasversión3todalaempresadescontinuada, four levels below Help. On the way it passes
    // m_reportesdescontinuadosdeiva and m_ivacomprasversiónantigua3, which have no Empresa=S in
    // their Tag: such heads keep their own state but do not stop the walk.
    EXPECT_EQ(marco.of_habilitar_por_empresa(&marco, false), 1);
    // The 22 names are the 20 items of k_ayuda tagged Empresa=S and two that are created disabled
    // without that tag, m_tengounpindesoporte and m_eliminardocumentosdelaempresa. The list
    // follows menu order and holds items disabled by their own flag: m_librodeformulariosv1 sits
    // under the disabled m_reportesdescontinuados and is not in it. An item added to Help with
    // Empresa=S has to be entered here at its place.
    EXPECT_EQ(inhabilitadas(*ayuda),
              (QStringList{"m_tengounpindesoporte", "m_correccióndevaloresnullenlacantidaddedetallescontables",
                           "m_correccióndelordendeperiodos", "m_eliminardocumentosdelaempresa", "m_reportesdescontinuados",
                           "m_librodecompras", "m_ivacomprasversión2", "m_ivacomprasversión3todalaempresadescontinuada",
                           "m_ivacomprasversión3sucursaldescontinuada", "m_librodeventas", "m_ivapequeñocontribuyenteversión1",
                           "m_ivapequeñocontribuyenteversión1porsucursal", "m_librodecomprasyventaspequeñocontribuyente",
                           "m_ivapequeñocontribuyenteporsucursal", "m_estadosdecuentatodoslosclientesmonedanacional",
                           "m_estadosdecuentadetodoslosproveedoresmonedanacional", "m_estadodecuentadeunproveedor",
                           "m_saldosdecxp", "m_estadodecuentadeproveedoraunacolumna", "m_estadodecuentadeuncliente",
                           "m_saldosdecxc", "m_estadodecuentadeclienteaunacolumna"}));
    // The walk enables the per-branch book of version 2, created disabled, with the company.
    EXPECT_EQ(marco.of_habilitar_por_empresa(&marco, true), 1);
    // Of the 22 names the 20 tagged ones are gone. The two that remain have no Empresa=S, so
    // opening a company must not enable them; a name that turns up here in addition has lost its
    // tag or is not reached by the walk.
    EXPECT_EQ(inhabilitadas(*ayuda), (QStringList{"m_tengounpindesoporte", "m_eliminardocumentosdelaempresa"}));
    // The routine is the one named under derechos for m_soporte and m_sql in the table. The call
    // comes after the company has been switched on, so the list that follows shows the effect of
    // the rights by itself.
    EXPECT_EQ(marco.of_habilitar_sql(false), 1);
    // Two names join the two that were there. m_soporte stands before
    // m_eliminardocumentosdelaempresa because a head comes ahead of what is below it, while m_sql
    // follows the whole submenu. The other entries of the submenu, such as m_iddelaempresa, are
    // absent: the head is switched and its entries keep their own flags.
    EXPECT_EQ(inhabilitadas(*ayuda),
              (QStringList{"m_tengounpindesoporte", "m_soporte", "m_eliminardocumentosdelaempresa", "m_sql"}));
    // Switching the rights back on shows that the change can be undone on the same object, without
    // building the menu again.
    EXPECT_EQ(marco.of_habilitar_sql(true), 1);
    // m_eliminardocumentosdelaempresa lies inside m_soporte and stays disabled although its head
    // is enabled again. Giving the rights back must not spread to entries that were created
    // disabled.
    EXPECT_EQ(inhabilitadas(*ayuda), (QStringList{"m_tengounpindesoporte", "m_eliminardocumentosdelaempresa"}));
}

// Works on the static definitions, so no menu object is built and no state from the other tests
// comes in. The frame, sheet and report definitions are held to the same result, so an order that
// comes to be shared in one of them fails for that one.
TEST(TablasDelMenu, TheTablesAreSoundAndOnlyTheseOrdersAreShared)
{
    for (const rt::MenuDefinition* d :
         {&m_zudevirare_frame::definition(), &m_zudevirare_sheet::definition(), &m_zudevirare_reporte::definition()}) {
        // One run gives both results. shared_orders names an order once, however many items carry
        // it: 990 stands on m_mensajes and on four of the links and is listed a single time. It is
        // not a plain count of equal orden fields either, since 995 and 999 each occur more than
        // once in the tables and are not expected in the list. When a toolbar order is added or
        // changed, this expectation may need to change with it.
        const rt::MenuTableCheck check = rt::MenuTableCheck::run(*d);
        // The problems are joined into the message, one to a line, so that a failure says what is
        // wrong and not merely that the list is not empty.
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(u'\n').toStdString();
        // "Proveedores" (Configuración) and "Formularios" (Operación) share order 8 by design, and
        // "Mensajes" the links' 990, the two sites 998.
        EXPECT_EQ(check.shared_orders, (QList<int>{8, 990, 998}));
    }
}

// Looks at the buttons the frame menu offers as one flat row, whatever menu they come from, so an
// order is to be chosen against the whole program and not against its own menu. An item marked
// sin_boton, such as m_open, is expected to be absent even though it has a picture and a toolbar
// text.
TEST(TablasDelMenu, TheFrameToolbarInOrder)
{
    m_zudevirare_frame marco;
    // The 18 expected entries leave out the items below the two drop-downs. m_portalsat has a
    // button of order 990 and m_balancedesaldos has a toolbar text too, yet neither stands in the
    // row: their heads, m_enlacesrecomendados at 999 and m_resultados at 800, take the place
    // there.
    QStringList botones;
    // Order and name go into one string, such as "60 m_cambiardeempresa", so one comparison covers
    // both. Nothing is sorted here; the sequence is the one toolbar_buttons() returns, and it has
    // to be numeric: 60 comes after 8, and 1000 at the end, which sorting the strings would not
    // give.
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

// A picture the program does not know shows as an empty frame on its button.
TEST(TablasDelMenu, EveryPictureOfTheMenusAndTheReportBarIsOneThePicturesKnow)
{
    // The three menus are built and walked separately because each class has a definition of its
    // own, and a picture could be misspelled in one of them alone.
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    // Findings are gathered and not checked one at a time, so a single run names all the unknown
    // pictures. The same item may appear more than once, for its two pictures or for several
    // menus.
    QStringList desconocidas;
    // The type is spelled out as std::function because the lambda calls itself: with auto its name
    // could not be used inside its own body. It captures by reference, both desconocidas and
    // itself, which holds because both live until the test ends.
    const std::function<void(const rt::MenuItem&)> recorrer = [&](const rt::MenuItem& item) {
        // An item can have a picture for the normal and one for the pressed state, and many have
        // none. An empty name is therefore skipped: m_cambiardeempresa has a picture and no
        // presionada, and that is no error. The item's name is put before the picture so that a
        // finding can be traced to its place in the menu.
        for (const QString& imagen : {item.toolbar_picture(), item.toolbar_pressed_picture()})
            if (!imagen.isEmpty() && !rt::Pictures::is_known(imagen))
                desconocidas << item.name() + u' ' + imagen;
        // The descent ends at items with nothing below them. Hidden and disabled items are not
        // left out, so the pictures of m_compras and m_tengounpindesoporte, both created hidden,
        // are checked as well.
        for (const rt::MenuItem* hijo : item.items())
            recorrer(*hijo);
    };
    // A menu is itself accepted as an item by recorrer, so the walk starts at the root and needs
    // no loop of its own over the heads. The casts bring the three addresses to one pointer type
    // for the braced list.
    for (const rt::Menu* m : {static_cast<const rt::Menu*>(&marco), static_cast<const rt::Menu*>(&hoja),
                              static_cast<const rt::Menu*>(&reporte)})
        recorrer(*m);
    // The report bar is not part of a menu, so its pictures come from a list of their own and are
    // marked with the class name in place of an item name. No empty name is skipped here, unlike
    // in the walk above: a name in this list is expected to be a picture.
    for (const QString& imagen : vo_botones_reportes::imagenes())
        if (!rt::Pictures::is_known(imagen))
            desconocidas << QStringLiteral("vo_botones_reportes ") + imagen;
    // The message carries one finding to a line, the item or class first and then the picture name
    // as written, which is the text to search for in the menu definitions.
    EXPECT_TRUE(desconocidas.isEmpty()) << desconocidas.join(u'\n').toStdString();
}

// Takes the frame's dump as the base and states the sheet and report menus as differences from it,
// in both directions. Along with the frame tables this pins down the derived menus without
// repeating the tables: a change made in one class alone shows up here as an extra line on one
// side or on both.
TEST(TablasDelMenu, SheetAndReportMenusDifferOnlyWhereTheySay)
{
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    // The frame is described once, before the loop, and serves both cases. It is the freshly
    // created state, with no company or rights applied, and so are the two menus it is compared
    // with.
    const QStringList del_marco = lineas(describir(marco));
    // menu points to one of the local objects above and owns nothing. raiz is the caption expected
    // on the root, and the two lists hold whole dump lines, first those found in the frame alone
    // and then those found in the derived menu alone.
    struct Caso {
        const rt::Menu* menu;
        QString raiz;
        QStringList solo_en_el_marco;
        QStringList solo_en_el_derivado;
    };
    // Lines are compared as a whole, so an item with one changed flag stands in both lists, once
    // in each form. On the sheet m_close, m_print and m_print_query lose «inhabilitada» and m_exit
    // gains it; on the report menu one customer statement is enabled. The indentation belongs to
    // the text here, two spaces below a head and four a level deeper, because the whole menu is
    // described, not the contents of a container.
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
        {&reporte,
         QString(),
         {"m_file «&Archivo »", "    m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc «Estado de cuenta de cliente. "
                                "Matriz de aplicación por tipo de documento» tag=«Empresa=S;SMPREFIJO=Reportes» inhabilitada"},
         {"m_file «&Archivo»", "    m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc «Estado de cuenta de cliente. "
                               "Matriz de aplicación por tipo de documento» tag=«Empresa=S;SMPREFIJO=Reportes»"}},
    };
    for (const Caso& c : casos) {
        // Both cases run through the same checks, so the class name is what tells in a failure
        // message whether the sheet or the report menu is meant.
        SCOPED_TRACE(c.menu->class_name().toStdString());
        const QStringList derivado = lineas(describir(*c.menu));
        // The root's caption is checked apart from the dump, whose lines start with the heads.
        // Both cases expect it to be empty, as on the frame.
        EXPECT_EQ(c.menu->text(), c.raiz);
        // Lines of the frame that the derived menu does not have. An item removed from the sheet
        // would appear here and not in the reverse check, so both directions are needed.
        EXPECT_EQ(menos(del_marco, derivado), c.solo_en_el_marco);
        // The reverse direction, which catches an item that was added to the derived menu alone.
        // For an item that differs in a flag this list holds the derived form, so both lists have
        // to be edited when such an item changes.
        EXPECT_EQ(menos(derivado, del_marco), c.solo_en_el_derivado);
    }
}
