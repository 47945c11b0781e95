#pragma once

#include "platform/MappedAllocator.h"
#include "reports/n_lector_de_libros.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One read of the ledger, in its phases, all on the report's one attachment and snapshot:
//   1. the context: range, periods, types, the closing's stored balances, the accounts;
//   2. the head: the first accounts, each read by its index with its documents and written at
//      once, so the first page shows while the rest of the book is read; until a page is
//      written, an account's lines of the first period's first days come first, read by the
//      documents' dates, so that page does not wait for a large account's whole year; once
//      that page is full, when phase 3 reads every account's lines in one pass, the rest of
//      that account is left to it;
//   3. the range's documents, then the other accounts' lines by the strategy their number
//      calls for: by ranges of keys or by periods when they are most of the company's, else
//      account by account (each then written as soon as it is read);
//   4. their order (each account's lines sorted) and plan (units of a few thousand lines);
//   5. the writing of the units' rows on helper threads, handed on in their order.
// Only phases 4 and 5 use helpers, which hold no attachment.
class n_lectura_del_libro_mayor {
public:
    // `por_fecha`: each account's lines by their documents' dates, then periods (else by periods,
    // then dates), those before the range first all the same.
    n_lectura_del_libro_mayor(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                              rt::DwRowWriter& out, bool por_fecha = false);
    // 100 once every row was written or the rows are no longer wanted, -1 on a database error.
    int leer();

private:
    using L = n_lector_de_libros;
    using Linea = L::Linea;
    // The lines staged until their rows are written, in pages of their own beyond a few: they
    // are freed here while the rows grow on the window's thread.
    using Lineas = std::vector<Linea, rt::MappedAllocator<Linea>>;
    using Textos = L::Textos;
    static constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;

    struct Cuenta {
        std::string id;
        QString cuenta;
        QString nombre;
    };
    // Documents in print order, with their ranks (documents that print in one place share
    // one) and the numbers their texts took once written (k_nuevo until then): a document's
    // lines come under several accounts, written on several threads.
    struct Documentos {
        std::vector<L::Documento> lista;
        Textos textos;
        L::Indice indice;
        std::vector<std::uint32_t> rango, numero, id, descripcion;
        void clasificar();
        void indexar();
        std::uint32_t buscar(std::string_view clave) const;
    };
    // An account's rows: its lines before the range only add to the previous balance, shown
    // before the first line of the range; without a first period it comes after the lines.
    struct Plan {
        std::size_t primera = 0; // the first line shown
        std::int64_t anterior = 0;
        bool antes = false, despues = false;
    };
    // Some of an account's rows: lines [desde, hasta) of its sorted ones, with the previous
    // balance before or after them.
    struct Tramo {
        std::size_t desde = 0, hasta = 0;
        bool antes = false, despues = false;
        std::int64_t anterior = 0;
    };

    // Phase 1.
    bool contexto();
    bool periodos_y_cuentas();
    // Phase 2: -1 on a database error, 100 once the rows are no longer wanted, else 0.
    int cabeza();
    int cuenta_de_cabeza(std::size_t cuenta, std::size_t& escritas, std::size_t& leidas);
    int primeros_dias(std::size_t cuenta, bool& escrita, std::size_t& escritas, std::size_t& leidas);
    bool leer_parte(std::optional<std::int32_t> despues, std::size_t& leidas);
    // An account's lines with their documents, by the account's index, but those of the first
    // period's days the head wrote.
    bool cuenta_con_sus_documentos(std::size_t cuenta, Documentos& docs, Lineas& lineas, Textos& textos,
                                   std::size_t& leidas);
    bool con_sus_documentos(rt::Statement& st, int rc, const L::Dias* escritos, Documentos& docs,
                            Lineas& lineas, Textos& textos, std::size_t& leidas);
    // Phase 3.
    // Whether document x prints before y.
    bool antes(const Textos& textos, const L::Documento& x, const L::Documento& y) const;
    bool documentos();
    bool lineas_por_periodos();
    void tomar_linea(const rt::Statement& lineas);
    int cuentas_una_a_una();
    // Phases 4 and 5.
    void ordenar(const Documentos& docs, Lineas& lineas, const Textos& textos) const;
    Plan planear(const Cuenta& cu, const Documentos& docs, const Lineas& lineas) const;
    Plan plan_de(std::size_t i) const;
    bool escrita_en_la_cabeza(const L::Documento& d) const;
    int escribir_todas();
    int escribir_en_orden(int hilos);
    void numerar(const rt::DwRowWriter& w, const Lineas& lineas, std::size_t desde, std::size_t hasta);
    // An account's rows as planned, into `w`; false once they are no longer wanted.
    bool escribir(rt::DwRowWriter& w, const Cuenta& cu, Documentos& docs, const Lineas& lineas,
                  const Textos& textos, const Plan& p);
    bool filas(rt::DwRowWriter& w, const Cuenta& cu, Documentos& docs, const Lineas& lineas, Tramo t,
               const Textos& textos);
    bool fila_anterior(rt::DwRowWriter& w, const Cuenta& cu, std::uint32_t (&escrita)[2], std::int64_t anterior);
    bool fila_de_linea(rt::DwRowWriter& w, const Cuenta& cu, std::uint32_t (&escrita)[2], Documentos& docs,
                       const Linea& l, const Textos& textos);
    Linea leer_linea(const rt::Statement& st, std::uint32_t documento, Textos& textos) const;

    rt::Transaction& tr_;
    const rt::DwDefinition& def_;
    const rt::Args& args_;
    rt::DwRowWriter& out_;
    const bool por_fecha_;

    L::Rango rango_;
    std::int32_t orden_base_ = -1;
    QString base_; // the latest closing before the range whose stored balances hold
    std::vector<std::pair<std::int32_t, QString>> periodos_; // read: the range's and those after the closing
    std::unordered_map<std::string, std::int32_t> orden_de_periodo_;
    std::unordered_map<std::string, std::string> tipos_;
    std::unordered_map<std::string, std::int64_t> guardado_;
    std::vector<Cuenta> cuentas_;
    std::unordered_map<std::string, std::uint32_t> cuenta_de_;
    std::int32_t de_la_empresa_ = 0; // the company's accounts
    std::string la_empresa_;
    bool casi_todas_ = false;  // the lines of all accounts are read in one pass after the head
    std::size_t primeras_ = 0; // the accounts the head wrote
    // The head left account primeras_ half written: its lines of the first period's days
    // `escritos_del_parcial_` and the previous balance before them.
    bool parcial_ = false;
    L::Dias escritos_del_parcial_;
    // The first period's first days, part by part as the head reads them, each with its
    // documents and the lines of every account read; how many parts the account under way took.
    struct Parte {
        L::Dias dias;
        Documentos docs;
        Lineas lineas;
        Textos textos;
    };
    std::vector<Parte> partes_;
    std::size_t dias_escritos_ = 0;
    // By dates, the first day of a document of the periods after the first: the head's parts
    // end before it.
    std::optional<std::int32_t> siguientes_desde_;

    Documentos docs_;
    // The document of the line read last, by its key.
    std::string clave_anterior_;
    std::uint32_t doc_anterior_ = L::Indice::k_ninguno;
    std::vector<Lineas> por_cuenta_;
    Textos de_las_lineas_;
};
