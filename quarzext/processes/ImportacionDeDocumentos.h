#pragma once

#include "accounting/EscritorDeDocumentos.h"
#include "core/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QTableWidget;
class QWidget;

namespace rt {
class Transaction;
}

namespace qz {

// What the import windows share: the list of faults they show, the counts and totals they
// preview, and the writing of a checked set of documents with the row that records the import.
class ImportacionDeDocumentos {
public:
    static inline const QString k_csv = QStringLiteral("CSV");
    static inline const QString k_empresa = QStringLiteral("EMPRESA");

    struct Falta {
        int linea = 0; // 0: not tied to a line of the file
        QString texto;
    };
    struct Registro {
        QString tipo; // k_csv or k_empresa
        QString archivo = {};
        QString sha256 = {};
        QString empresa_origen = {};
        QDate desde = {};
        QDate hasta = {};
    };
    struct Totales {
        int documentos = 0;
        int lineas = 0;
        rt::Decimal debe = 0;
        rt::Decimal haber = 0;
    };
    using Documentos = QList<EscritorDeDocumentos::Documento>;

    // A charge a document of a file pays or credits, by the type and number it is shown with
    // ("FACT 123"), with the line of the file that names it.
    struct Aplicacion {
        int linea = 0;
        QString cargo;
        rt::Decimal valor = 0;
    };
    // A document's VAT split as the document window keeps it: each part of the value with its
    // VAT, the rest exempt. The VAT itself the document writer takes from the lines.
    struct Iva {
        rt::Decimal bienes = 0;
        rt::Decimal servicios = 0;
        rt::Decimal combustibles = 0;
        rt::Decimal importaciones = 0;
        rt::Decimal exportaciones = 0;
    };
    // What a document of a file carries besides its header and lines: its party, its value,
    // its VAT split and the charges it pays.
    struct Complemento {
        QString nit = {};
        QString nombre = {};
        std::optional<rt::Decimal> valor = {};
        QList<Aplicacion> aplicaciones = {};
        std::optional<Iva> iva = {};
    };

    // The company's codes a document is checked against: accounts by number, document types
    // by short name, and its periods.
    struct Libros {
        struct Cuenta {
            QString id;
            bool detalle = true; // no accounts below it
        };
        struct Tipo {
            QString id;
            QString libro;  // the VAT book: 'C' purchases, 'V' sales, 'N' none
            QString clase;  // the tax authority's class (FACT, DUA ...), "" when not given
            int signo = 1;  // -1: a credit note
        };
        struct Periodo {
            QString id;
            QString nombre;
            int ano = 0;
            int correlativo = 0;
            QDate mes;
            bool abierto = false;
        };
        QHash<QString, Cuenta> cuentas;
        // The keys of the accounts the company marks as holding crédito or débito fiscal VAT.
        QSet<QString> cuentas_de_iva;
        QHash<QString, QString> tipos;
        // The same types by key, with what the VAT books need of them.
        QHash<QString, Tipo> tipos_por_llave;
        // Types whose documents pay or credit charges, by key: their side, 'P' or 'C'.
        QHash<QString, QString> lados_de_credito;
        QList<Periodo> periodos;
    };
    // "" when read, else the database's answer.
    static QString leer_libros(rt::Transaction& tr, const QString& empresa, Libros* libros);

    // The table "dw_errores" the faults are listed in.
    static QTableWidget* tabla_de_faltas(QWidget* parent);
    static void mostrar_faltas(QTableWidget* tabla, const QList<Falta>& faltas);

    static Totales totales(const Documentos& documentos);
    // "3 documentos con 7 líneas.\nTotal debe: 1,000.00   Total haber: 1,000.00"
    static QString resumen(const Totales& t);
    // "1 documento", "3 documentos"
    static QString documentos(qsizetype n);
    // The verb that goes with a count: singular for one, plural otherwise.
    static QString segun(qsizetype n, const QString& singular, const QString& plural) { return n == 1 ? singular : plural; }

    // Records the import and writes every document under it, in `tr`, showing progress over
    // `ventana` once it takes long; nothing is committed. "" when all was written, else the
    // reason (`etiquetas` name each document in it). The import's key goes to `id`.
    // `complementos`, when given, go with the documents of the same index; their applications
    // are written once every document is, so a payment may pay a charge of the same file.
    static QString escribir(rt::Transaction& tr, const QString& empresa, const Registro& registro, Documentos& documentos,
                            const QStringList& etiquetas, QWidget* ventana, QString* id, const QList<Complemento>& complementos = {});

private:
    // Writes the applications of one written document; "" or the reason, naming the line.
    static QString aplicar(rt::Transaction& tr, const EscritorDeDocumentos::Documento& documento, const Complemento& complemento);
};

} // namespace qz
