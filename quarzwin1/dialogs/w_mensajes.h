#pragma once

#include "win/Window.h"

#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTextBrowser;
class n_master_foro_rss;
class nvo_share_foro_rss;
class u_dw_noticias;

// The news panel beside the frame's sheets: the open company's NIT, a button to the support
// forum, and the forum's news feed as a page. It is opened with the frame as its parameter,
// places itself against the frame's right edge, and fetches the feed after it has opened,
// without holding up the program. It cannot be closed until the page is shown; a fetch that
// fails shows "No se pudieron obtener las noticias", so it always becomes closable; without a
// feed address nothing is fetched and the page stays empty. Links on
// the page open in the user's browser, and only web links do.
class w_mensajes : public rt::Window {
public:
    static constexpr int ancho_de_diseno = 1714;
    static constexpr int y_de_diseno = 455;
    static constexpr std::int32_t color_de_fondo = 186 + 256 * 226 + 65536 * 246; // #BAE2F6
    static constexpr std::int32_t color_del_nit = 31 + 256 * 38 + 65536 * 105;    // #1F2669

    // Where the panel and its parts go, from the screen width and the frame's width.
    struct Disposicion {
        int ancho;                     // the panel's
        int x;                         // the panel's
        int ancho_lista;               // dw_m's
        std::optional<QString> ancho_columnas; // the text given to the list's three columns
        int x_foro;                    // pb_foro's
    };
    static Disposicion of_disponer(std::optional<int> ancho_de_pantalla, int ancho_del_marco, int ancho_panel,
                                   int x_lista, int ancho_lista, int ancho_foro);

    // The feed's address and the support forum's, which the application's settings give.
    static QString url_foro();
    static void set_url_foro(const QString& url);
    static QString url_soporte();
    static void set_url_soporte(const QString& url);

    w_mensajes();
    ~w_mensajes() override;

    // The browser's navigation filter: answers whether the navigation goes on. Any address but
    // the page's own is stopped and, when it is a web address, opened in the user's browser.
    bool of_navegar(const QString& direccion);

    QLabel* st_nit() const { return st_nit_; }
    QPushButton* pb_foro() const { return pb_foro_; }
    u_dw_noticias* dw_m() const { return dw_m_.get(); }
    QTextBrowser* wb_1() const { return wb_1_; }
    n_master_foro_rss* inv_master() const { return inv_master_.get(); }
    nvo_share_foro_rss* inv_share() const { return inv_share_.get(); }
    rt::Window* iw_frame() const { return iw_frame_.get(); }
    bool ib_terminado = false;

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value resize_event(const rt::Args&);
    rt::Value ue_terminar_recuperacion(const rt::Args&);
    rt::Value ue_recuperar_foro(const rt::Args&);
    void abrir_enlace_de_fila(int fila);

    QLabel* st_nit_ = nullptr;
    QPushButton* pb_foro_ = nullptr;
    std::unique_ptr<u_dw_noticias> dw_m_;
    QTextBrowser* wb_1_ = nullptr;
    rt::WeakRef<rt::Window> iw_frame_;
    QString is_direccion_pedida;
    std::unique_ptr<n_master_foro_rss> inv_master_;
    std::unique_ptr<nvo_share_foro_rss> inv_share_;
};
