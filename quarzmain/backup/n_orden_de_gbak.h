#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One run of gbak: the program and its arguments, started without a shell. of_linea() writes the
// same run as the command line the windows have always shown, for the support box and for tests;
// it holds no password, which reaches gbak on its standard input.
class n_orden_de_gbak {
public:
    explicit n_orden_de_gbak(QString programa);

    // Switches as the form keeps them: shown as typed and a blank, passed word by word.
    n_orden_de_gbak& of_switches(const QString& texto);
    // Words passed as they are, each shown followed by a blank.
    n_orden_de_gbak& of_palabras(const QStringList& palabras);
    // One argument shown after `antes`, between double quotes when `comillas`.
    n_orden_de_gbak& of_argumento(const QString& argumento, const QString& antes = {}, bool comillas = true);

    const QString& of_programa() const { return programa_; }
    QStringList of_argumentos() const;
    QString of_linea() const;

    // The restore's switches by server generation: exactly "3.x" or "4.x" go without "-t".
    static QString of_switches_de_restauracion(const std::optional<QString>& dbversion);

private:
    struct Parte {
        QString texto;
        QStringList argumentos;
    };
    QString programa_;
    QList<Parte> partes_;
};
