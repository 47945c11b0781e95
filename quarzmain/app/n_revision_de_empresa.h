#pragma once

#include <QList>
#include <QString>

// The integrity warnings raised when a company is opened, as rows: each names a check function,
// what it is given, when its answer warns and the boxes it then shows. The checks change no
// data and never stop the selection; each runs whatever the earlier ones found.
class n_revision_de_empresa {
public:
    enum class Argumentos {
        Empresa,          // the company key
        EmpresaYFalso,    // the key and FALSE
        EmpresaYPatron,   // the key and the level pattern of the company's mask
    };
    enum class Aviso {
        Nunca,
        MayorQueCero,     // a number above 0
        Verdadero,        // TRUE (not null)
    };
    struct Caja {
        QString titulo;
        QString texto; // "%1" stands for the number the check answered
    };
    struct Revision {
        QString funcion;
        Argumentos argumentos;
        Aviso aviso;
        QList<Caja> cajas;
    };

    // The frame's seven checks.
    static const QList<Revision>& del_marco();
    // The older frame's two, with its own text for the summary accounts.
    static const QList<Revision>& del_marco_anterior();

    static void revisar(const QString& empresa, const QList<Revision>& revisiones);
};
