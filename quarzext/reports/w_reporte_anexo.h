#pragma once

#include "core/Object.h"
#include "win/Window.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

// The annexes of a report: notes the open company keeps on one report class, listed newest
// first with their date, author and title, the chosen one's text below. Opened with the report
// window; when its is_modo_anexo is "AGREGAR" (granted by w_reporte_acceso) it also offers a
// title and a text to add one more, which is saved at once.
class w_reporte_anexo : public rt::Window {
public:
    w_reporte_anexo();

    struct Anexo {
        QString titulo;
        QString texto;
        QString usuario;
        QDateTime fecha;
    };
    const QList<Anexo>& anexos() const { return anexos_; }
    const QString& clase() const { return is_clase; }
    bool agregando() const { return ib_agregar; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    // Reads the company's annexes of the report class again.
    bool of_recuperar();
    void of_agregar();
    void mostrar_texto();
    void aviso(const QString& texto);

    QString is_clase;
    bool ib_agregar = false;
    QList<Anexo> anexos_;
    QTableWidget* lv_anexos_ = nullptr;
    QPlainTextEdit* mle_texto_ = nullptr;
    QLabel* st_vacio_ = nullptr;
    QGroupBox* gb_nuevo_ = nullptr;
    QLineEdit* sle_titulo_ = nullptr;
    QPlainTextEdit* mle_nuevo_ = nullptr;
};
