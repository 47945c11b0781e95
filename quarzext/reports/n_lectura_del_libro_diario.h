#pragma once

#include "reports/n_lector_de_libros.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// One read of the journal, in its phases, on the report's one attachment and snapshot:
//   1. the context: range, types, accounts, the range's periods;
//   2. each period in turn: its lines joined with their documents
//      (n_lector_de_libros::lineas_del_periodo), grouped by document, the documents in print
//      order. When the range's periods hold every document of the company, the documents are
//      read period by period and all the lines at once in ranges of their keys (far less work
//      for the database), each to its period;
//   3. the period's rows, written before the next period is read (read in ranges, once all
//      are read, on helper threads in units of whole documents, handed on in their order). The
//      first period is read
//      in two parts by its documents' dates, its first few hundred documents first: the first
//      page shows once they are read, however large the period.
class n_lectura_del_libro_diario {
public:
    // `por_fecha`: the documents by date, then period (a document dated outside its period
    // stands at its date), every period read before any is written but the first days of the
    // first when no later document comes before them. `listado`: the listing of documents with
    // their lines by date (n_lector_del_libro_diario::columnas), a voided document once,
    // "ANULADO" and with no amount, only one bank account's when the arguments name one.
    n_lectura_del_libro_diario(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                               rt::DwRowWriter& out, bool por_fecha = false, bool listado = false);
    // 100 once every row was written or the rows are no longer wanted, -1 on a database error.
    int leer();

private:
    using L = n_lector_de_libros;
    using Textos = L::Textos;
    static constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;

    // A period's documents and lines; the documents' texts lie apart from the lines'.
    struct Periodo {
        std::int32_t orden = 0;
        Textos textos;
        Textos de_las_lineas;
        std::vector<L::Documento> documentos;
        std::vector<std::uint32_t> en_orden; // the documents, in the order they are printed
        std::vector<L::Linea> lineas;        // by document
        // The listing's: each document's heading among the texts, and whether it is voided.
        std::vector<L::Trozo> encabezado;
        std::vector<char> anulado;
    };

    bool contexto();
    bool leer_periodo(std::size_t n, const L::Dias& dias, Periodo& p);
    bool lineas(std::size_t n, const L::Dias& dias, Periodo& p);
    static void ordenar(Periodo& p);
    // As leer(), for the periods after the head when they hold every document of the company.
    int por_tramos(const std::optional<L::Dias>& resto_del_primero);
    // The periods' lines to their documents (periods_'s first ones), by ranges of keys when
    // `por_tramos`, else period by period (the first's on the days `dias_del_primero`). False on
    // a database error.
    bool con_sus_lineas(std::vector<Periodo>& periodos, bool por_tramos, const L::Dias& dias_del_primero = {});
    int leer_listado();
    bool documentos_del_listado(std::size_t n, Periodo& p, const L::Dias& dias = {});
    void del_banco(const char* columna, QString& sql, rt::Args& args) const;
    bool lineas_del_listado(std::size_t n, const L::Dias& dias, const std::function<void(const rt::Statement&)>& tomar);
    // The numbers a document's texts took in their columns, k_nuevo until written.
    struct Numeros {
        std::uint32_t id = k_nuevo, documento = k_nuevo, descripcion = k_nuevo;
        std::uint32_t en_la_linea = k_nuevo; // its description, in a line's place
    };
    // A document to write, in its period.
    struct Escrito {
        const Periodo* periodo;
        std::uint32_t documento;
    };
    int escribir_todos(std::vector<Periodo>& periodos);
    // The sorted periods' documents in print order.
    std::vector<Escrito> en_orden(const std::vector<Periodo>& periodos) const;
    bool numerar_cuentas(const std::vector<Periodo>& periodos);
    std::vector<Numeros> numerar(const rt::DwRowWriter& w, const Escrito* desde, const Escrito* hasta);
    // False once the rows are no longer wanted.
    bool escribir(rt::DwRowWriter& w, const Periodo& p);
    bool escribir_documento(rt::DwRowWriter& w, const Periodo& p, const L::Documento& d, Numeros n);
    // Document k of p as the journal or the listing writes it.
    bool escribir_uno(rt::DwRowWriter& w, const Periodo& p, std::uint32_t k, Numeros n);
    bool escribir_del_listado(rt::DwRowWriter& w, const Periodo& p, std::uint32_t k, Numeros n);

    rt::Transaction& tr_;
    const rt::DwDefinition& def_;
    const rt::Args& args_;
    rt::DwRowWriter& out_;
    const bool por_fecha_;
    const bool listado_;
    rt::Value banco_; // the listing's bank account, null for all

    L::Rango rango_;
    std::unordered_map<std::string, std::string> tipos_;
    std::unordered_map<std::string, std::uint32_t> cuenta_de_;
    std::vector<std::pair<QString, QString>> cuentas_; // code and name
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cuenta_escrita_; // their written numbers
    std::vector<std::pair<std::int32_t, QString>> periodos_;
};
