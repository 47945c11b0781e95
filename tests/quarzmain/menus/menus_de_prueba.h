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
                                          "m_empresaactual",
                                          "m_exportaciondedatosaexcelsolodocumentos",
                                          "m_exportaciondedatosparahojaselectrónicas",
                                          "m_reportesdescontinuados"};
// The top-level menus from Operación to Ventana, in menu order.
inline const QStringList k_menus_de_operacion = {"m_operación", "m_consultas", "m_cierres", "m_procesos",
                                                 "m_tableros",  "m_gráficas",  "m_exportar", "m_window"};
// The two company items created disabled, which the first company opened enables.
inline const QStringList k_hasta_la_primera_empresa = {"m_cierreanual", "m_tablerodelcontador"};

// One line per item below `raiz`, in menu order, indented two blanks per level: the item's name,
// its caption, and each setting that differs from an item's defaults.
QString describir(const rt::MenuItem& raiz);
// Where a menu differs from another, item by item in menu order, one line each:
// "m_file text «&Archivo » «&Archivo»", or an item one of them lacks ("m_x falta", "m_x sobra").
QStringList diferencias(const rt::MenuItem& de, const rt::MenuItem& con);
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
