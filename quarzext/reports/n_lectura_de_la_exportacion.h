#pragma once

#include "reports/n_lector_de_libros.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One read of the export of the books to pivot tables (or of its documents alone, with their
// debits), on the report's one attachment and snapshot:
//   1. the context: the company's accounts, each with the accounts of levels 1 and 2 above it
//      (or itself) worked out once in memory; the document types, periods and origins;
//   2. the range's first days, up to a few hundred documents, with their lines in one join:
//      written at once, so the first page shows however long the range;
//   3. the rest of the range: its documents, then their lines, all the company's in ranges of
//      their keys when no document of the company lies outside the range (far less work for
//      the database than looking up each document's lines), else in the same join;
//   4. each part sorted in memory (documents by date, type, number and key; a document's lines
//      by line and key) and written, the rest on helper threads in units of whole documents,
//      handed on in their order.
class n_lectura_de_la_exportacion {
public:
    // `documentos`: the export of the documents alone, voided ones too, each with its debits.
    n_lectura_de_la_exportacion(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                rt::DwRowWriter& out, bool documentos);
    // 100 once every row was written or the rows are no longer wanted, -1 on a database error.
    int leer();

private:
    using L = n_lector_de_libros;
    using Trozo = L::Trozo;
    static constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;
    static constexpr std::uint32_t k_ninguno = L::Indice::k_ninguno;

    // A name of the catalogues (type, period, origin) and its number once written.
    struct Nombre {
        std::string texto;
        bool nulo = false;
        std::uint32_t escrito = k_nuevo;
    };
    // The account's texts in the columns from codigo on: its code and name, then the code and
    // name of its level-1 account and of its level-2 one; k_ninguno where it has none. Each the
    // largest of its kind, as the SQL's MAX takes them.
    static constexpr int k_textos_de_cuenta = 6;
    struct Cuenta {
        std::array<const std::string*, k_textos_de_cuenta> texto{};
        std::array<std::uint32_t, k_textos_de_cuenta> escrito;
        Cuenta() { escrito.fill(k_nuevo); }
    };
    struct Documento {
        std::int32_t dia = 0; // Julian
        std::int32_t secuencia = 0;
        bool sin_secuencia = false;
        bool sin_numero = false;
        bool sin_descripcion = false;
        bool activo = true;
        std::int64_t total = 0; // its debits, in the export of documents
        Trozo id, numero, descripcion;
        std::uint32_t tipo = k_ninguno, periodo = k_ninguno, origen = k_ninguno;
        std::uint32_t primera = 0, lineas = 0; // its lines in the part's, once grouped
        std::uint32_t numero_escrito = k_nuevo, descripcion_escrita = k_nuevo;
    };
    struct Linea {
        std::uint32_t documento = 0;
        std::uint32_t cuenta = 0;
        std::int32_t linea = 0;
        bool sin_linea = false;
        Trozo id;
        std::int64_t debe = 0, haber = 0;
    };
    // Some days' documents and lines, read and then written.
    struct Parte {
        L::Textos textos;
        std::vector<Documento> documentos;
        std::vector<Linea> lineas;
        L::Indice por_clave;
    };

    bool contexto();
    bool catalogo(const char* sql, std::vector<Nombre>& nombres, std::unordered_map<std::string, std::uint32_t>& de);
    // The last day of the range's first few hundred documents, none when it holds fewer.
    bool fin_de_la_cabeza(std::optional<std::int32_t>* dia);
    // Whether no document of the company is dated outside the range.
    bool todo_en_el_rango(bool* todo);
    // The documents of days [desde, hasta] with their lines, in one join.
    bool leer_con_sus_lineas(std::int32_t desde, std::int32_t hasta, Parte& p);
    // The documents of days [desde, hasta], then every line of the company, those kept whose
    // document is one of them.
    bool leer_por_tramos(std::int32_t desde, std::int32_t hasta, Parte& p);
    // The document of the row `st` holds from column 0 on, appended to p; false when its type is
    // not a type (the SQL's join leaves it out).
    bool leer_documento(const rt::Statement& st, Parte& p);
    // Where a line's items stand in a row.
    struct ColumnasDeLinea {
        int linea, debe, haber, id, cuenta;
    };
    static constexpr ColumnasDeLinea k_en_la_union{9, 10, 11, 12, 13}; // after the document's
    static constexpr ColumnasDeLinea k_por_tramos{1, 2, 3, 5, 6};     // as lineas_por_tramos reads them
    // The line of document `documento` in `st`, or its debit added to the document's in the
    // export of documents; false when its account is not the company's.
    bool leer_linea(const rt::Statement& st, ColumnasDeLinea c, std::uint32_t documento, Parte& p);
    // The part sorted and written, on helpers when `con_ayudantes` and there are some; false
    // once the rows are no longer wanted (known on the reading thread alone).
    bool escribir(Parte& p, bool con_ayudantes);
    // Document d's rows; false once the rows are no longer wanted.
    bool escribir_uno(rt::DwRowWriter& w, const Parte& p, Documento& d);
    // A row's items of document d, up to its state.
    void escribir_documento(rt::DwRowWriter& w, const Parte& p, Documento& d);
    // The texts every row may take (names, states, accounts) numbered in their columns before
    // helpers write: false when the columns do not number texts.
    bool numerar_comunes();
    // The own texts of the documents orden[desde, hasta) numbered together: helpers would
    // otherwise queue for the columns' texts at each one.
    void numerar(const rt::DwRowWriter& w, Parte& p, const std::uint32_t* desde, const std::uint32_t* hasta);
    void nombre(rt::DwRowWriter& w, std::vector<Nombre>& nombres, std::uint32_t i);

    rt::Transaction& tr_;
    const rt::DwDefinition& def_;
    const rt::Args& args_;
    rt::DwRowWriter& out_;
    const bool documentos_;
    rt::Value empresa_;

    std::vector<Nombre> tipos_, periodos_, origenes_;
    std::unordered_map<std::string, std::uint32_t> tipo_de_, periodo_de_, origen_de_;
    L::Textos claves_de_cuentas_;
    std::vector<Trozo> clave_de_cuenta_;
    L::Indice cuenta_por_clave_;
    std::vector<std::string> textos_de_cuentas_; // each account's code and name, two by two
    std::vector<Cuenta> cuentas_;
    std::uint32_t activo_ = k_nuevo, anulado_ = k_nuevo;
};
