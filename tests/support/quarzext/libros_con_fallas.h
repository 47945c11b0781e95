#pragma once

#include <QString>
#include <QStringList>

namespace rt {
class Transaction;
}

// A company whose books hold one of each fault the program's checks and its validation
// reports look for, and nothing else wrong with them: two small fiscal years (the first
// closed) from the books generator, then the faults written over them in the caller's
// transaction (not committed). Keys are "" with a test failure when writing fails.
struct LibrosConFallas {
    QString empresa;
    int ano_cerrado = 0;
    int ano_abierto = 0;
    QString descuadrado;        // a document whose debits exceed its credits by 100.00
    QString linea_totalizadora; // the one line posted on a totalling account ("6.1.02.02")
    QString huerfana;           // account "7.1": level 2 with no account "7" above it
    QString fuera_de_mascara;   // account "6.1.02.01.08": two digits where the mask has three
    QString detalle_con_hijas;  // account "6.1.02.01" marked as a detail account
    QStringList nits_malos;     // a supplier's, a customer's and a cheque's, as they stand
    QString nit_con_salto;      // a customer's valid NIT ending in a carriage return
    QString tipo_numerado;      // type "NUMERADA": numbers 1 to 10 but 4, 7 and 8, and "S/N"
    QString en_periodo_cerrado; // a document written into the closed year's June after its close
};

LibrosConFallas libros_con_fallas(rt::Transaction& tr);
