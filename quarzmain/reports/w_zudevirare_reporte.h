#pragma once

#include "reports/n_totales_por_nivel.h"
#include "sheets/w_zudevirare_basesheet.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class vo_botones_reportes;

namespace rt {
class Transaction;
class UserObject;
} // namespace rt

// The report viewer: the sheet every report window (classes wr_*) is built on. It shows the
// report in dw_1 in print preview with rulers, at the zoom of the report window closed last,
// under a bar of seventeen commands, and answers them from the bar, the keys and the menu:
// retrieve, save, filter, sort, zoom, Excel, copy, help, print, PDF and paging.
//
// A report window sets its report up in "ue_preopen" (its data object, title, arguments),
// answers "ue_drilldown" on dw_1 when a row is double-clicked, and may override of_post_recuperar
// (run after each retrieve when ib_post_recuperar is set), of_pagina_actual and of_enlace.
// Flags a report window wants before the controls exist (ib_ayuda) go in its constructor.
class w_zudevirare_reporte : public w_zudevirare_basesheet {
public:
    w_zudevirare_reporte();
    ~w_zudevirare_reporte() override;

    // The preview zoom of the report window closed last; the next opens at it when it is 50
    // or more, else at 100. Shared by every report window.
    static std::int16_t si_ultimo_zoom;

    // The report has a help page of its own: its bar gets the help button.
    bool ib_ayuda = false;
    // Set while the report's rows are being read, until just before the retrieve ends:
    // right-clicks and links rest meanwhile.
    bool ib_ocupado = false;
    // The report offers links on its rows.
    bool ib_enlaces = false;
    // Open the PDF once saved; set anew by each PDF command.
    bool ib_abrir_pdf = true;
    // Bookmark mode: clicks select and deselect rows.
    bool ib_marcador = false;
    // The report window wants of_post_recuperar after each retrieve.
    bool ib_post_recuperar = false;
    // The open minimised the side window, so the close gives it back.
    bool ib_ventana_minimizada = false;
    // Width of dw_1 before the open sized the window.
    std::int32_t ii_ancho_reporte = 0;
    // How the annex window opens: "AGREGAR" or "".
    QString is_modo_anexo;
    // The first retrieval arguments, fixed by the report window (the company); a retrieve asks
    // the user for the others.
    rt::Args ia_argumentos;

    vo_botones_reportes* uo_botones() const { return uo_botones_.get(); }
    QLineEdit* sle_zoom() const;
    QLabel* st_billboard() const;
    rt::UserObject* r_marcador() const { return r_marcador_.get(); }

    // The report's own attachment to the program's database, made on first use: the report
    // reads on a read-only transaction of its own, so the program's other work goes on while
    // it loads, and a cancel stops only the report. It reads what others have committed, never
    // the program's own work in progress. The program's transaction when no second attachment
    // can be made (logged). It ends with the window.
    rt::Transaction* of_transaccion_de_reporte();

    // Page number and page count at the first row shown ("" when they cannot be told; the
    // count is "…" while the pages are still being counted).
    virtual void of_pagina_actual();
    virtual std::int32_t of_post_recuperar();
    virtual std::int32_t of_enlace();
    void of_copiar_texto(const QString& texto);
    void of_derechos_menu();
    const QString& pagina() const { return is_pagina; }
    const QString& paginas() const { return is_paginas; }

    // Account reports read down to a level: amounts rolled up into the parent accounts from the
    // deepest level to ai_nivel + 1 (appending missing parents), rows deeper than ai_nivel cut,
    // rows shallower than ai_nivel pruned. Always 1.
    std::int32_t of_totalizar_niveles(std::int32_t ai_nivel);
    std::int32_t of_cortar_nivel(std::int32_t ai_nivel);
    std::int32_t of_podar_nivel(std::int32_t ai_nivel);
    // The monthly period before or after as_periodo among dw_2's rows (the company's periods in
    // order, retrieved by the first lookup that finds none); none at either end or when unknown.
    std::optional<QString> of_periodo_mensual_anterior(const QString& as_periodo);
    std::optional<QString> of_periodo_mensual_siguiente(const QString& as_periodo);
    // Fits a report to a width: every object that starts at or beyond the limit is hidden and
    // moved to x 0. Always 1.
    static std::int32_t of_ocultar_objetos(rt::DataWindow& adw_reporte, std::optional<std::int32_t> al_x_limite);

    // Reading aids, made in dw_1's detail band: the bookmark frame round the selected rows
    // (rr_marcador) and the reading line under every n-th row (l_linea_indicadora). Each
    // answers 1 whatever the report made of it.
    std::int32_t of_crear_marcador(int x, int y, int alto, int ancho, std::int32_t color);
    std::int32_t of_crear_lineas(int x1, int x2, int y, std::int32_t color, int cada);
    std::int32_t of_crear_lineas_color(int x1, int x2, int y, int cada);

    // The side window the viewer minimises on narrow screens: the messages panel.
    static rt::Window* ventana_lateral();

protected:
    void create_controls() override;
    // Shows "Página n de m" beside the zoom box, from the last of_pagina_actual (nothing when
    // the page cannot be told): for report windows that show their page.
    void of_mostrar_pagina();

private:
    rt::Value open(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    rt::Value resize_event(const rt::Args&);
    rt::Value doubleclicked(const rt::Args&);
    rt::Value ue_key(const rt::Args&);
    rt::Value ue_pdf(const rt::Args&);
    rt::Value ue_filtrar(const rt::Args&);
    rt::Value ue_excel(const rt::Args&);
    rt::Value ue_help(const rt::Args&);
    rt::Value ue_marcador(const rt::Args&);
    rt::Value ue_lineas(const rt::Args&);
    rt::Value ue_lineas_ejecutar(const rt::Args&);

    // dw_1's own events.
    void preparar_reporte();
    rt::Value dw_tecla(const rt::Args&);
    rt::Value dw_recuperar(const rt::Args&);
    rt::Value dw_pdf(const rt::Args&);
    rt::Value dw_imprimir(const rt::Args&);
    rt::Value dw_ordenar(const rt::Args&);
    rt::Value dw_zoom(const rt::Args&);
    rt::Value dw_filtro_parametro(const rt::Args&);
    rt::Value dw_anexo_agregar(const rt::Args&);
    rt::Value dw_doble_clic(const rt::Args&);
    rt::Value dw_boton_derecho(const rt::Args&);
    void mostrar_zoom(int zoom);
    // dw_2's row of a period; 0 when it has none.
    int fila_del_periodo(const QString& periodo);
    // The setting line of the detail band's listed fields, for the Ctrl+Shift double-click.
    QString linea_de_campos() const;
    // Sorts with the criteria in force and recomputes the groups, after a filter.
    void reordenar();
    // Presses the bar's button n (a missing or disabled one does nothing).
    void presionar(int n);
    // A print, PDF or save asked while the rows still arrive waits for them (true): it is posted
    // again once they are all in, so its pages carry the report's final count.
    bool al_terminar_de_recuperar(const QString& evento);

    QStringList is_al_terminar_de_recuperar;

    std::unique_ptr<rt::Transaction> itr_reporte_;
    std::unique_ptr<rt::UserObject> sle_zoom_;
    std::unique_ptr<rt::UserObject> r_marcador_;
    std::unique_ptr<vo_botones_reportes> uo_botones_;
    std::unique_ptr<rt::UserObject> st_billboard_;
    std::unique_ptr<rt::UserObject> st_pagina_;
    n_totales_por_nivel in_totales_;
    bool ib_error_de_base = false;
    QString is_pagina;
    QString is_paginas;
};
