#pragma once

#include "backup/n_ejecucion_de_gbak.h"
#include "services/n_runandwait.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QPushButton;
class n_archivo_en_curso;
class n_orden_de_gbak;

namespace rt {
class DataWindow;
}

// What the backup and the restore windows share: a plain window with the one-row form dw_1, a
// run and a cancel button, the process runner, the folder and program choosers, the checks made
// before gbak starts, the run with its outcome box, and the cancel that runs the support
// statement while Ctrl+Shift+Q is held. The window refuses to open for a user whose rights leave
// out the administration items.
class w_herramienta_gbak : public rt::Window {
public:
    ~w_herramienta_gbak() override;

    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    QPushButton* boton_ejecutar() const { return ejecutar_; }
    QPushButton* boton_cancelar() const { return cancelar_; }

    // Held by the window for its whole life; the windows set nothing on it.
    n_runandwait inv_runandwait;
    QString is_forma;
    QString is_archivo_ini;

    // Folder and file joined with one "/".
    static QString of_ruta(const QString& directorio, const QString& archivo);

protected:
    struct Forma {
        const char* clase;
        QString titulo;
        const char* dataobject;
        const char* ejecutar;   // run button's name
        QString texto_ejecutar; // and caption
        const char* cancelar;
        QString proceso;        // title of the run's boxes
        QString evento_de_soporte;
    };
    explicit w_herramienta_gbak(Forma forma);

    void create_controls() override;
    // Fills the form's row; the rights were checked.
    virtual void of_llenar() = 0;
    virtual void of_ejecutar() = 0;
    // A form button other than the two choosers.
    virtual void of_boton(const QString&) {}
    // After a folder was chosen.
    virtual void of_directorio_elegido() {}

    static bool of_acorde_de_soporte();
    QString of_valor(const char16_t* columna) const;
    // The first empty one of (column, name) is named to the user: true when one was.
    bool of_falta(std::initializer_list<std::pair<const char16_t*, const char*>> requeridas) const;
    // The tool can be started; otherwise says so.
    bool of_programa_ejecutable(const QString& programa) const;
    // f_preparar_directorio's answer; a folder that cannot be made or written is said.
    bool of_preparar_directorio(const QString& directorio) const;
    int of_aviso(const QString& texto, rt::Icon icono = rt::Icon::Exclamation) const;
    // Why a file gbak made is not what it should be, or nothing when it is.
    using Revision = std::function<std::optional<QString>(const QString& archivo)>;
    // Runs gbak, which writes `archivo`'s temporary file; only when it ended well and `revisar`
    // finds nothing wrong does the file take its final name. Shows the outcome; `exito` is the
    // text for 0. A file that was not placed gives a result other than 0.
    n_ejecucion_de_gbak::Resultado of_correr(const n_orden_de_gbak& orden, const std::optional<QString>& password,
                                             n_archivo_en_curso& archivo, const QString& exito, const Revision& revisar = {});

private:
    rt::Value open(const rt::Args&);
    void of_elegir_directorio();
    void of_elegir_programa();
    void of_cancelar();

    Forma forma_;
    std::unique_ptr<rt::DataWindow> dw_1_;
    QPushButton* ejecutar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
};
