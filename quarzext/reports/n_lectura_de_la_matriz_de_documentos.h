#pragma once

#include "reports/n_lector_de_libros.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One read of the matrix of documents against accounts, on the report's one attachment and
// snapshot:
//   1. the context: the company's accounts, each with the account of the chosen level it adds
//      into (its own when it is no deeper) worked out once in memory; the document types; the
//      range's periods;
//   2. the range's active documents (of one type, when one is asked), period by period, then
//      their lines: every line of the company in ranges of their keys when the range holds all
//      its documents and every type is asked (far less work for the database than looking up
//      each document's lines), else each period's in one join; for the matrix of one bank
//      account (a definition with a `cuentabancaria` parameter), the documents with a line on
//      its ledger account, found through that account's lines, with their lines in one join;
//   3. each document's lines added up per account of the level, the documents sorted in memory
//      by date, period and number, and written.
class n_lectura_de_la_matriz_de_documentos {
public:
    n_lectura_de_la_matriz_de_documentos(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                         rt::DwRowWriter& out);
    // 100 once every row was written or the rows are no longer wanted, -1 on a database error.
    int leer();

private:
    using L = n_lector_de_libros;
    using Trozo = L::Trozo;
    static constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;
    static constexpr std::uint32_t k_ninguno = L::Indice::k_ninguno;

    // An account of the chosen level: its key (the order of a document's accounts), its code
    // and the code as the matrix orders its columns, and their numbers once written.
    struct Destino {
        std::string id, codigo, orden;
        bool sin_codigo = false;
        std::uint32_t codigo_escrito = k_nuevo, orden_escrito = k_nuevo;
    };
    struct Documento {
        std::int32_t dia = 0; // Julian
        std::int32_t orden = 0; // its period's
        std::int32_t secuencia = 0;
        Trozo id, documento; // "FA 123"
        bool sin_documento = false;
        std::uint32_t id_escrito = k_nuevo, documento_escrito = k_nuevo;
    };
    // A line's amount, added into the account of the level of its document's.
    struct Suma {
        std::uint32_t documento;
        std::uint32_t destino;
        std::int64_t monto;
    };

    bool contexto();
    // The active documents of period `periodo` (of order `orden`), with their lines in one join
    // when `con_lineas`.
    bool leer_periodo(const QString& periodo, std::int32_t orden, bool con_lineas);
    // The range's active documents with a line on bank account `banco`'s ledger account, with
    // their lines.
    bool leer_banco(const rt::Value& banco);
    // The documents of `st`'s rows, each with its lines (in the rows that follow its first when
    // `con_lineas`), its period's order given by `orden`.
    bool leer_filas(rt::Statement& st, const rt::Args& args, bool con_lineas,
                    const std::function<std::int32_t(const rt::Statement&)>& orden);
    // The document of the row `st` holds from column 0 on.
    void leer_documento(const rt::Statement& st, std::int32_t orden);
    // A line's amount, of document `documento`, when its account is the company's.
    void leer_linea(std::uint32_t documento, std::string_view cuenta, std::int64_t debe, std::int64_t haber);
    int escribir();

    rt::Transaction& tr_;
    const rt::DwDefinition& def_;
    const rt::Args& args_;
    rt::DwRowWriter& out_;
    L::Rango rango_;
    rt::Value tipo_; // null: every type

    std::unordered_map<std::string, std::string> tipos_;
    L::Textos claves_de_cuentas_;
    std::vector<Trozo> clave_de_cuenta_;
    L::Indice cuenta_por_clave_;
    std::vector<std::uint32_t> destino_de_; // by account; k_ninguno: its line is left out
    std::vector<Destino> destinos_;
    std::vector<std::pair<QString, std::int32_t>> periodos_; // key and order

    L::Textos textos_;
    std::vector<Documento> documentos_;
    L::Indice documento_por_clave_;
    std::vector<Suma> sumas_;
};
