#pragma once

#include "dw/DwRowSource.h"
#include "dw/DwRowWriter.h"
#include "core/Value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {
class Statement;
} // namespace rt

// What the readers of the books share: the retrieval arguments by name, the texts of many rows
// kept as UTF-8 in one block, the document types and a document's printed number.
class n_lector_de_libros : public rt::DwRowSource {
public:
    // Amounts are d_monto: hundredths.
    static constexpr int k_escala = 2;

    // Where a text lies in a Textos.
    struct Trozo {
        std::uint32_t desde = 0;
        std::uint32_t largo = 0;
    };
    class Textos {
    public:
        Trozo guardar(std::string_view s)
        {
            const Trozo t{std::uint32_t(bytes_.size()), std::uint32_t(s.size())};
            bytes_.append(s);
            return t;
        }
        std::string_view ver(Trozo t) const { return std::string_view(bytes_).substr(t.desde, t.largo); }
        // Appends the texts of `otros`: what answers where theirs begin here.
        std::uint32_t unir(const Textos& otros)
        {
            const auto desde = std::uint32_t(bytes_.size());
            bytes_ += otros.bytes_;
            return desde;
        }
        QString texto(Trozo t) const { return QString::fromUtf8(bytes_.data() + t.desde, qsizetype(t.largo)); }
        void clear() { bytes_.clear(); }
        std::size_t size() const { return bytes_.size(); }
        void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
        // Gives back what the growth left spare, once no more come.
        void ajustar() { bytes_.shrink_to_fit(); }

    private:
        std::string bytes_;
    };

    // Items named by a text each (a document's key), found by that text: four bytes an item
    // over the texts kept in a Textos, where a map of views would cost some sixty.
    class Indice {
    public:
        static constexpr std::uint32_t k_ninguno = ~std::uint32_t(0);
        // Item i is named by textos.ver(nombre(i)), for i below n.
        template <typename Nombre>
        void armar(const Textos& textos, std::uint32_t n, Nombre nombre)
        {
            size_t tam = 16;
            while (tam < size_t(n) * 2)
                tam *= 2;
            casillas_.assign(tam, 0);
            for (std::uint32_t i = 0; i < n; ++i) {
                size_t c = std::hash<std::string_view>()(textos.ver(nombre(i))) & (tam - 1);
                while (casillas_[c] != 0)
                    c = (c + 1) & (tam - 1);
                casillas_[c] = i + 1;
            }
        }
        // The item named `texto`, or k_ninguno.
        template <typename Nombre>
        std::uint32_t buscar(const Textos& textos, std::string_view texto, Nombre nombre) const
        {
            if (casillas_.empty())
                return k_ninguno;
            const size_t mascara = casillas_.size() - 1;
            for (size_t c = std::hash<std::string_view>()(texto) & mascara; casillas_[c] != 0; c = (c + 1) & mascara)
                if (textos.ver(nombre(casillas_[c] - 1)) == texto)
                    return casillas_[c] - 1;
            return k_ninguno;
        }
        void clear() { casillas_.clear(); }

    private:
        std::vector<std::uint32_t> casillas_; // item + 1, 0 free
    };

    // A text as a row's next item; once written, again by the number it took in its column
    // (k_none before), without reading it.
    template <typename Texto>
    static void texto(rt::DwRowWriter& out, std::uint32_t& numero, const Texto& texto)
    {
        if (numero == rt::DwRowWriter::k_none)
            numero = out.text(texto);
        else
            out.text_again(numero);
    }
    // The same, null when it is.
    static void texto_o_nulo(rt::DwRowWriter& out, std::uint32_t& numero, const QString& t)
    {
        if (t.isNull())
            out.null();
        else
            texto(out, numero, t);
    }
    // How many helper threads sort and write a large book's rows besides the reading one.
    // They hold no attachment: the book is read on the report's one, in one snapshot.
    static int ayudantes();
    // Units of rows written on `hilos` helpers, each into a writer apart from `out` by
    // `escribir` (false once the rows are no longer wanted), and handed on to `out` in their
    // order; `entregada(u)` once unit u's are. 100 when all were or the rows are no longer wanted.
    static int escribir_en_orden(rt::DwRowWriter& out, std::size_t unidades, int hilos,
                                 const std::function<bool(rt::DwRowWriter& w, std::size_t u)>& escribir,
                                 const std::function<void(std::size_t u)>& entregada);
    // Two texts compared as the database compares them: as though the shorter ended in spaces.
    static int comparar(std::string_view a, std::string_view b);
    // A text without the blanks at its end, which the database's comparisons do not tell apart:
    // as a group's key, it is one text whichever of its kind is read first.
    static std::string_view sin_espacios_al_final(std::string_view s)
    {
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return s;
    }
    // An amount in hundredths as a row's item.
    static rt::Value monto(std::int64_t centesimos) { return rt::Value(rt::Decimal::from_scaled(centesimos, k_escala)); }
    // The argument named so, or null.
    static rt::Value argumento(const rt::DwDefinition& def, const rt::Args& args, const char* nombre);
    // A document line as the readers keep it: its document's and account's places in their
    // lists, its amounts in hundredths, its key and description among the line texts.
    struct Linea {
        std::uint32_t documento = 0;
        std::uint32_t cuenta = 0;
        std::int32_t linea = 0;
        // Its description's number among the written texts, when it was made as the line was
        // read (DwRowWriter::number_of); else the description lies among the line texts.
        std::uint32_t descripcion_escrita = rt::DwRowWriter::k_none;
        std::int64_t debe = 0;
        std::int64_t haber = 0;
        Trozo id;
        Trozo descripcion;
        bool sin_descripcion = true;
    };

    // A line's description as it is read: its number among the texts of the written column
    // `columna`, made here (on a helper's thread too), or kept among `textos` when the column
    // does not take it as it comes.
    static void leer_descripcion(const rt::DwRowWriter& out, int columna, std::string_view descripcion, Textos& textos,
                                 Linea& l);
    // A line of document `documento` as read from `st`, its line, debe, haber (in hundredths),
    // description and key in the columns from `desde` on; its description read as
    // leer_descripcion() does, its key kept in `textos`.
    static Linea leer_linea(const rt::DwRowWriter& out, int columna, const rt::Statement& st, int desde,
                            std::uint32_t documento, Textos& textos);

    // A document as the readers keep it.
    struct Documento {
        std::int32_t orden = 0; // its period's
        std::int32_t dia = 0;   // Julian day
        std::int32_t secuencia = 0;
        Trozo id;
        Trozo numero; // "FA 123": the type's short name and the number, or the sequence
        std::uint32_t largo_del_tipo = 0; // of the short name at the head of numero
        Trozo descripcion;
        bool sin_descripcion = true;
        std::uint32_t primera = 0; // where its lines begin in a list sorted by document
        std::uint32_t lineas = 0;
        // Its description's number among the written texts, when it was made as the document
        // was read (the description then lies nowhere else).
        std::uint32_t descripcion_escrita = rt::DwRowWriter::k_none;
    };
    // Where documents' descriptions go as they are read: numbered at once among the texts of
    // the written column `columna` of `out`, when it takes them so and there is one.
    struct DescripcionEscrita {
        const rt::DwRowWriter* out;
        int columna;
    };
    // Whether a document goes before another of the same day: by type, then by number as a number
    // ("CONTADO 4" before "CONTADO 39"), its leading zeros aside, as the ledger's SQL sorts them.
    static bool antes_en_el_dia(const Textos& textos, const Documento& a, const Documento& b);
    // The same for two printed numbers ("FA 123"), each with the length of its type's short name.
    static bool antes_por_numero(std::string_view x, std::uint32_t tipo_x, std::string_view y, std::uint32_t tipo_y);
    // Where a document's items stand in a SELECT's row.
    struct ColumnasDeDocumento {
        int id, fecha, numero, secuencia, tipo, descripcion;
    };
    // The document of the row `st` holds, its texts kept in `textos` (its description numbered
    // as `escrita` says); false when its type is not among `tipos` (the database's join leaves
    // it out).
    static bool leer_documento(const rt::Statement& st, ColumnasDeDocumento c,
                               const std::unordered_map<std::string, std::string>& tipos, Textos& textos,
                               Documento* d, DescripcionEscrita escrita = {nullptr, -1});

    // The company and the orders of the range's first and last periods, each when it exists.
    struct Rango {
        rt::Value empresa;
        std::optional<std::int32_t> desde;
        std::optional<std::int32_t> hasta;
    };
    // False on a database error.
    static bool rango(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args, Rango* r);
    // False, with the error on the transaction, unless these amount columns come in hundredths
    // (or the statement did not prepare).
    static bool en_centesimos(rt::Transaction& tr, const rt::Statement& st, std::initializer_list<int> columnas);
    // The same for the statement `sql` would prepare, before it is read in pieces elsewhere.
    static bool en_centesimos(rt::Transaction& tr, const QString& sql, std::initializer_list<int> columnas);
    // Some of a period's days (Julian), by its documents' dates: those after `despues` (from
    // the first without it) up to `hasta` (to the last without it).
    struct Dias {
        std::optional<std::int32_t> despues;
        std::optional<std::int32_t> hasta;
        bool contiene(std::int32_t dia) const { return (!despues || dia > *despues) && (!hasta || dia <= *hasta); }
        // " AND <fecha> > ? AND <fecha> <= ?", each when it bounds, and their parameters.
        QString condicion(const char* fecha) const;
        void parametros(rt::Args& args) const;
    };
    // The days after `despues` (from the first without it) that hold at least the next
    // `documentos` of the period's documents in date order, the last of them whole: the days
    // before the next document's when that comes on a later day than the first, else the first
    // day alone. Up to the period's end when fewer remain. Index ix_documentos_periodo_fecha
    // finds them without reading the period's other documents. False on a database error.
    static bool dias_siguientes(rt::Transaction& tr, const QString& periodo, std::optional<std::int32_t> despues,
                                int documentos, Dias* dias);
    // The first day a document of `periodos` after the first is dated (by that index, period by
    // period), none when they hold none: the books by dates write their first period's days
    // before it only, ahead of the rest. False on a database error.
    static bool primer_dia_de_los_siguientes(rt::Transaction& tr,
                                             const std::vector<std::pair<std::int32_t, QString>>& periodos,
                                             std::optional<std::int32_t>* dia);
    // A SELECT of `columnas` (of the lines, as dd) over the lines of one period's active
    // documents that are the company's, on the days `dias`; its parameters are the period, the
    // company and the days'.
    static QString lineas_del_periodo(const char* columnas, const Dias& dias = {});
    // A period's active documents on the days `dias` (only those of `empresa` unless it is
    // empty), appended to `documentos` as the database gives them, each with the period's order
    // `orden` and its texts kept in `textos` (see leer_documento). False on a database error.
    static bool leer_documentos(rt::Transaction& tr, const QString& periodo, std::int32_t orden,
                                const std::string& empresa, const std::unordered_map<std::string, std::string>& tipos,
                                std::vector<Documento>& documentos, Textos& textos, const Dias& dias = {},
                                DescripcionEscrita escrita = {nullptr, -1});
    // Every document type's short name by its key; false on a database error.
    static bool tipos(rt::Transaction& tr, std::unordered_map<std::string, std::string>* nombres);
    // Whether no period of the company's before order `despues` (included) or after `hasta`
    // holds a document, in `todo`: the periods read then hold all its lines. False on a
    // database error.
    static bool todo_en_el_rango(rt::Transaction& tr, const rt::Value& empresa, std::int32_t despues,
                                 std::int32_t hasta, bool* todo);
    // Every line of the company, read in ranges of their keys, which the database walks in
    // storage order: far less work than looking up each document's lines. Each row goes to
    // `fila` as (document's key, line, debe, haber in hundredths, description, key, account).
    // False on a database error.
    static bool lineas_por_tramos(rt::Transaction& tr, const rt::Value& empresa,
                                  const std::function<void(const rt::Statement&)>& fila);
    // Column `columna`'s text in the row `st` holds (Statement::raw_text, for the header's templates).
    static std::string_view texto_de(const rt::Statement& st, int columna);
    // The same, only the lines of the documents `indice` finds by their keys (item i named by
    // textos.ver(nombre(i))): each row goes to `fila` with its document's item. A document's
    // lines mostly come together, so its key is looked up only when it changes.
    template <typename Nombre, typename Fila>
    static bool lineas_por_tramos(rt::Transaction& tr, const rt::Value& empresa, const Textos& textos,
                                  const Indice& indice, Nombre nombre, Fila fila)
    {
        std::string anterior;
        std::uint32_t documento = Indice::k_ninguno;
        bool visto = false;
        return lineas_por_tramos(tr, empresa, [&](const rt::Statement& st) {
            const std::string_view de = texto_de(st, 0);
            if (!visto || de != anterior) {
                anterior.assign(de);
                visto = true;
                documento = indice.buscar(textos, de, nombre);
            }
            if (documento != Indice::k_ninguno)
                fila(st, documento);
        });
    }
};
