#pragma once

#include "app/w_zudevirare_frame.h"
#include "core/Value.h"
#include "support/FunctionOverride.h"
#include "win/Window.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace rt {
class MenuItem;
}

// The frame menu's items that need an open company, in menu order: disabled while none is open.
inline const QStringList k_con_empresa = {"m_menúporselección",
                                          "m_clientesyproveedores",
                                          "m_sucursalesenfuturasversiones",
                                          "m_nomenclatura",
                                          "m_cuentasbancarias",
                                          "m_documentosquemanejalaempresa",
                                          "m_períodoscontables",
                                          "m_ingresodedocumentos",
                                          "m_ingresodenotasdecontabilidad",
                                          "m_integracióndesaldosdeunacuenta",
                                          "m_formularios",
                                          "m_conciliaciones",
                                          "m_notas",
                                          "m_tiposdedocumentosdelaempresa",
                                          "m_consultayreversióndedocumentos",
                                          "m_consultadedetallesdellibrodediario",
                                          "m_consultarápidadedocumentos",
                                          "m_búsquedamaestra",
                                          "m_cierremensualabrirocerrarunperíodomensual",
                                          "m_renumerarlosdocumentosdeunperíodomensua",
                                          "m_cambiardetalles",
                                          "m_importardocumentosnodisponible",
                                          "m_eliminardocumentosdeunaimportacióncsv",
                                          "m_importardocumentosdeotraempresaconlamismaestructura",
                                          "m_tableroprincipal",
                                          "m_gráficas",
                                          "m_gráficadegastos",
                                          "m_costosygastosdeunperiodocontable",
                                          "m_mov_cta_varios_perios",
                                          "m_librodenotas",
                                          "m_librodeformularios",
                                          "m_librodeformulariosenformatoretrato",
                                          "m_librodeformulariospaisaje",
                                          "m_librosdepequeñocontribuyente",
                                          "m_ivapequeñocontribuyenteversión3",
                                          "m_librodepequeñocontribuyenteversión3porsucursal",
                                          "m_iva",
                                          "m_ivacomprasversionampliada",
                                          "m_compras_vrs_sat",
                                          "m_listadodedocumentosdecomprasconiva",
                                          "m_ivacomprasconsolidado",
                                          "m_ivaauxiliardeproveedoresmayores",
                                          "m_ivaventasversionampliada",
                                          "m_listadodedocumentosconiva",
                                          "m_ivaventasconsolidadopordía",
                                          "m_ivaventasresumendiario",
                                          "m_ivacomprasyventasversionesantiguas",
                                          "m_ivaventasconsolidado",
                                          "m_ivaventasconsolidadopordíay",
                                          "m_bancos",
                                          "m_estadodeunacuentabancaria",
                                          "m_movimientodeunacuentaenunperiodo",
                                          "m_movimientodeunacuentabancariaformatopaisaje",
                                          "m_mov_bancos_nit_referencia",
                                          "m_movimientodeunacuentabancarialibradoydescripción",
                                          "m_conciliación",
                                          "m_contabilizacióndedocumentosbancariosmatrizdedocumentosversuscuentascontables",
                                          "m_cuentasporpagaryporcobrar",
                                          "m_estadodecuentadeproveedor",
                                          "m_estadodecuentadeproveedorunperiodomonedadeldocumentobase",
                                          "m_estadodecuentadeproveedormatrizdeaplicaciónportipodedocumento",
                                          "m_estadodecuentadeproveedorcondetalledeaplicaciones",
                                          "m_cxpdetaplicdocumentos",
                                          "m_auxiliardecxp",
                                          "m_auxiliardecxpdetalladopordocumento",
                                          "m_auxiliarxxx",
                                          "m_saldostotalesporproveedor",
                                          "m_saldosdeunproveedordetalladopordocumento",
                                          "m_saldosdeproveedores",
                                          "m_matrizdesaldosdecxpportipodedocumento",
                                          "m_saldosaproveedorespordocumentomatrizproveedoresvrstiposdedocumentos",
                                          "m_bas_cxp",
                                          "m_matrizdecomprasproveedoresvrsmeses",
                                          "m_auxiliardecxpdetalladoportipodedocumento",
                                          "m_ventas",
                                          "m_estadodecuentadecliente",
                                          "m_estadodecuentadeclienteunperiodomonedadeldocumentobase",
                                          "m_estadodecuentadeclientedocumentosdeunamoneda",
                                          "m_detalledeaplicacióndedocumentosauncliente",
                                          "m_auxiliardecxc",
                                          "m_auxiliardecxcdealladopordocumento",
                                          "m_auxiliardecxcmatrizdesaldosportipodedocumento",
                                          "m_saldostotalesporcliente",
                                          "m_saldosdecxcportipodedocumento",
                                          "m_saldosaclientespordocumentomatrizclientesydocumentosvrstiposdedocumentos",
                                          "m_bas_cxc",
                                          "m_matrizdeventasclientesvrsmeses",
                                          "m_operacionesdecxcportipodedocumento",
                                          "m_reportes_af",
                                          "m_listadodeactivosfijos",
                                          "m_depreciacionesdeunperiodo",
                                          "m_empresaactual",
                                          "m_estadísticadedocumentos",
                                          "m_estadísticaportipodedocumento",
                                          "m_exportaciondedatosaexcelsolodocumentos",
                                          "m_exportaciondedatosparahojaselectrónicas",
                                          "m_reportesdescontinuados"};
// The top-level menus from Operación to Ventana, in menu order.
inline const QStringList k_menus_de_operacion = {"m_operación", "m_consultas", "m_cierres", "m_procesos",
                                                 "m_tableros",  "m_gráficas",  "m_exportar", "m_window"};
// The company items created disabled, which the first company opened enables.
inline const QStringList k_hasta_la_primera_empresa = {"m_cierreanual", "m_tablerodelcontador", "m_cashflowdeusointerno",
                                                       "m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc",
                                                       "m_saldosdeclientesdetdoc"};

// One line per item below `raiz`, in menu order, indented two blanks per level: the item's name,
// its caption, and each setting that differs from an item's defaults.
QString describir(const rt::MenuItem& raiz);
// The names of the disabled items below `raiz`, in menu order.
QStringList inhabilitadas(const rt::MenuItem& raiz);
QStringList menos(const QStringList& a, const QStringList& b);

// The frame with its start-up left out (these tests are about its menu) and the events that
// menu items fire on it written down.
class w_marco_de_prueba : public w_zudevirare_frame {
public:
    w_marco_de_prueba();
    QStringList eventos;
    rt::Value respuesta_de_ue_open;
};

// What the windows opened by the menus saw when they opened: "clase string_parm" and, for a
// window given an object, the object.
struct Apertura {
    QString clase;
    QString string_parm;
    rt::Object* objeto = nullptr;
    bool es_hoja = false;
};
QList<Apertura>& aperturas();

// Registers a plain window under each name, and a sheet and a report window that carry the
// sheet and report menus ("w_hoja_de_menu", "w_reporte_de_menu").
void registrar_ventanas_de_prueba(const QStringList& clases);

// Stands in, while it lives, for the outside functions the commands call: each call is written
// down as "name(arg, arg)" and answered with the value given, or null.
class FuncionesDePrueba {
public:
    explicit FuncionesDePrueba(const QStringList& nombres);
    ~FuncionesDePrueba();
    QStringList llamadas;
    QHash<QString, rt::Value> respuestas;

private:
    std::vector<std::unique_ptr<FunctionOverride>> en_lugar_;
};
