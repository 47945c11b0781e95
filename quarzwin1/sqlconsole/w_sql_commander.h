#pragma once

#include "sheets/w_zudevirare_basesheet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rt {
class RoundRectangle;
class Transaction;
} // namespace rt

// The SQL console for support staff. The text of the input (dw_2) is cut into statements at
// each ";" outside single quotes and each statement is dispatched on its first word: a SELECT
// fills the read-only result grid (dw_1), UPDATE, DELETE and ALTER run only while their switch
// is on, COMMIT and ROLLBACK end the console's work, ENABLE and DISABLE set the switches (and
// the DEBUG confirmation), CLEAR drops the grid and OUTPUT TO writes it as CSV. Every outcome
// goes to the log (mle_mensaje) and to the program's log. F9 runs the input and F8 empties it
// from any control of the window.
//
// The console works on a connection of its own to the program's database, so its changes and
// the rest of the program's never commit or roll back each other; closing it with changes
// pending asks whether to commit them. It opens as a sheet of the frame without entering the
// sheet manager's list, and only for users without restrictions.
class w_sql_commander : public w_zudevirare_basesheet {
public:
    w_sql_commander();
    ~w_sql_commander() override;

    // --- state of the console
    QStringList is_historial;
    std::int16_t ii_posicion_historial = 0;
    QString is_separador = QStringLiteral(" ");
    bool ib_update = false;
    bool ib_delete = false;
    bool ib_debug = false;
    bool ib_alter = false;

    // --- the command interpreter
    std::int16_t of_ejecutar(const QString& texto);
    QString of_siguiente_sentencia(QString& texto);
    std::int16_t of_comando(const QString& sentencia);
    std::int16_t of_select(const QString& sentencia);
    std::int16_t of_ejecutar_inmediato(const QString& sentencia);
    std::int16_t of_limpiar_resultado();
    std::int16_t of_historial_agregar(const QString& texto);
    std::int16_t of_log(const QString& linea);
    std::int16_t of_enable(const QString& sentencia);
    std::int16_t of_disable(const QString& sentencia);
    std::int16_t of_limpiar_texto();
    std::int16_t of_output(const QString& sentencia);
    static QString of_quitar_saltos(const QString& texto);
    std::int16_t of_danger_on();

    // The log as written, lines separated by CR LF.
    const QString& of_texto_del_log() const { return is_log; }
    // The console's own transaction; null before it connected.
    rt::Transaction* of_transaccion() const { return itr_consola.get(); }
    // A change ran and no COMMIT or ROLLBACK has ended it yet.
    bool of_hay_cambios_pendientes() const { return ib_cambios_pendientes; }
    bool has_unsaved_changes() const override { return ib_cambios_pendientes; }

    rt::Value ue_registrar_hoja(const rt::Args&);

    // --- controls
    QPushButton* pb_execute() const { return pb_execute_; }
    QPushButton* pb_save_as() const { return pb_save_as_; }
    QPushButton* pb_previo() const { return pb_previo_; }
    QPushButton* pb_siguiente() const { return pb_siguiente_; }
    QPlainTextEdit* mle_mensaje() const { return mle_mensaje_; }
    QLabel* st_update() const { return st_update_; }
    QLabel* st_delete() const { return st_delete_; }
    QPushButton* pb_tablas() const { return pb_tablas_; }
    QPushButton* pb_1() const { return pb_1_; }
    QPushButton* pb_limpiar() const { return pb_limpiar_; }
    QLabel* st_debug() const { return st_debug_; }
    QLabel* st_alter() const { return st_alter_; }
    rt::RoundRectangle* rr_update() const { return rr_update_; }
    rt::RoundRectangle* rr_delete() const { return rr_delete_; }
    rt::RoundRectangle* rr_debug() const { return rr_debug_; }
    rt::RoundRectangle* rr_alter() const { return rr_alter_; }

protected:
    void create_controls() override;

private:
    struct Interruptor;
    static const Interruptor* interruptor(const QString& palabra);
    bool& bandera(const Interruptor& i);
    QLabel* rotulo(const Interruptor& i) const;
    rt::RoundRectangle* lampara(const Interruptor& i) const;
    // The word after the command word (ENABLE, DISABLE, OUTPUT), upper case; `resto` keeps the
    // rest of the statement.
    QString segunda_palabra(const QString& sentencia, QString* resto) const;
    // UPDATE, DELETE and ALTER: run while the switch is on, else the error box.
    void cambio_protegido(const QString& sentencia, bool activo, const QString& error);
    std::int16_t terminar_transaccion(const QString& sentencia, bool confirmar);
    void mostrar_log();
    void listar(const QStringList& lineas);
    void poner_texto(const QString& texto);
    void pb_execute_clicked();
    void enfocar_entrada();
    void pb_historial_clicked(int paso);
    void pb_limpiar_clicked();
    void pb_save_as_clicked();
    // F9 and F8 from anywhere in the window; F8 held with F9 empties the input after the run.
    rt::Value teclas_de_ejecucion(int tecla);

    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    // The user may use the console and its connection is open; otherwise the user was told.
    bool conectar();

    std::unique_ptr<rt::Transaction> itr_consola;
    bool ib_cambios_pendientes = false;
    QString is_log;

    QPushButton* pb_execute_ = nullptr;
    QPushButton* pb_save_as_ = nullptr;
    QPushButton* pb_previo_ = nullptr;
    QPushButton* pb_siguiente_ = nullptr;
    QPlainTextEdit* mle_mensaje_ = nullptr;
    QLabel* st_update_ = nullptr;
    QLabel* st_delete_ = nullptr;
    QPushButton* pb_tablas_ = nullptr;
    QPushButton* pb_1_ = nullptr;
    QPushButton* pb_limpiar_ = nullptr;
    QLabel* st_debug_ = nullptr;
    QLabel* st_alter_ = nullptr;
    rt::RoundRectangle* rr_update_ = nullptr;
    rt::RoundRectangle* rr_delete_ = nullptr;
    rt::RoundRectangle* rr_debug_ = nullptr;
    rt::RoundRectangle* rr_alter_ = nullptr;
};
