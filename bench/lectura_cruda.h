/*
 * Sums every document line straight from Firebird's message buffer into three totals, which
 * another reader of the same query can match with ==. The query's column order fixes how each
 * position is decoded, and one buffer serves all rows.
 */
#pragma once

#include "db/FbStatus.h"
#include "db/Transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <vector>

// The baseline the report benchmarks are measured against: every document line read with the
// client library's cursor and nothing else, raw buffers read in place.
struct SumaCruda {
    std::int64_t filas = 0;
    std::int64_t centavos = 0; // debe + haber, in cents
    // Key lengths plus the line numbers, so that every selected column enters some total.
    std::int64_t caracteres = 0;
    bool operator==(const SumaCruda&) const = default;
};

inline const char* const k_sql_de_lineas =
    "SELECT id_detalle_de_documento, idf_documento_contable, idf_cuenta_contable, linea, debe, haber "
    "FROM detalles_de_documentos";

inline SumaCruda lectura_cruda(rt::Transaction& tr)
{
    SumaCruda s;
    rt::FbStatus st;
    Firebird::IStatement* stmt = tr.attachment()->prepare(&st, tr.fb_transaction(), 0, k_sql_de_lineas,
                                                          SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // A failed prepare returns zero totals, which fetch_lines rejects for having no rows.
    if (st.failed()) {
        std::fprintf(stderr, "%s\n", qPrintable(st.text()));
        return s;
    }
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(st.reset());
    unsigned off[6], null_off[6];
    for (unsigned i = 0; i < 6; ++i) {
        off[i] = meta->getOffset(st.reset(), i);
        null_off[i] = meta->getNullOffset(st.reset(), i);
    }
    std::vector<char> buf(meta->getMessageLength(st.reset()));
    Firebird::IResultSet* rs = stmt->openCursor(st.reset(), tr.fb_transaction(), nullptr, nullptr, meta, 0);
    // End of data and an error both leave the loop; the status checked after it tells them apart.
    while (rs->fetchNext(st.reset(), buf.data()) == Firebird::IStatus::RESULT_OK) {
        ++s.filas;
        const char* b = buf.data();
        for (int c = 0; c < 3; ++c) {
            // A nonzero flag means NULL; otherwise the value starts with its two-byte length, so a
            // 20-byte key adds 20 without its text being read.
            if (!*reinterpret_cast<const short*>(b + null_off[c]))
                s.caracteres += *reinterpret_cast<const ISC_USHORT*>(b + off[c]); // keys are ASCII
        }
        s.caracteres += *reinterpret_cast<const ISC_LONG*>(b + off[3]);
        // Amounts arrive as scaled integers, 12.50 as 1250, so they add up exactly in cents.
        s.centavos += *reinterpret_cast<const ISC_INT64*>(b + off[4]) + *reinterpret_cast<const ISC_INT64*>(b + off[5]);
    }
    if (st.failed())
        std::fprintf(stderr, "%s\n", qPrintable(st.text()));
    rs->close(st.reset());
    meta->release();
    stmt->free(st.reset());
    return s;
}
