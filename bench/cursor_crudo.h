#pragma once

#include "db/FbStatus.h"
#include "db/Transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A SELECT over the client library's own cursor on a transaction's attachment, each row read in
// place from the fetched message: what the baselines read with, none of the program's layers
// between. Failures are printed.
class CursorCrudo {
public:
    CursorCrudo(rt::Transaction& tr, const char* sql) : tr_(tr)
    {
        stmt_ = tr.attachment()->prepare(st_.reset(), tr.fb_transaction(), 0, sql, SQL_DIALECT_V6,
                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        if (fallar())
            return;
        meta_ = stmt_->getOutputMetadata(st_.reset());
        const unsigned n = meta_->getCount(st_.reset());
        for (unsigned i = 0; i < n; ++i)
            columnas_.push_back({meta_->getType(st_.reset(), i) & ~1u, meta_->getOffset(st_.reset(), i),
                                 meta_->getNullOffset(st_.reset(), i)});
        fila_.resize(meta_->getMessageLength(st_.reset()));
    }
    ~CursorCrudo()
    {
        if (rs_)
            rs_->close(st_.reset());
        if (meta_)
            meta_->release();
        if (stmt_)
            stmt_->free(st_.reset());
    }
    CursorCrudo(const CursorCrudo&) = delete;
    CursorCrudo& operator=(const CursorCrudo&) = delete;

    // Opens it with its parameters given as text (none: NULL), each put in the type the
    // statement asks for there; again, once its rows are read or no longer wanted.
    bool abrir(const std::vector<std::optional<std::string>>& parametros)
    {
        if (!stmt_)
            return false;
        if (rs_) { // opened again: the last rows go
            rs_->close(st_.reset());
            rs_ = nullptr;
        }
        Firebird::IMessageMetadata* entrada = stmt_->getInputMetadata(st_.reset());
        if (fallar())
            return false;
        std::vector<char> mensaje(entrada->getMessageLength(st_.reset()));
        for (unsigned i = 0; i < entrada->getCount(st_.reset()) && i < parametros.size(); ++i) {
            char* p = mensaje.data() + entrada->getOffset(st_.reset(), i);
            *reinterpret_cast<short*>(mensaje.data() + entrada->getNullOffset(st_.reset(), i)) = parametros[i] ? 0 : -1;
            if (!parametros[i])
                continue;
            const std::string& v = *parametros[i];
            const unsigned largo = entrada->getLength(st_.reset(), i);
            switch (entrada->getType(st_.reset(), i) & ~1u) {
            case SQL_VARYING: {
                const auto n = static_cast<ISC_USHORT>(std::min<std::size_t>(v.size(), largo));
                std::memcpy(p, &n, sizeof n);
                std::memcpy(p + sizeof n, v.data(), n);
                break;
            }
            case SQL_TEXT:
                std::memset(p, ' ', largo);
                std::memcpy(p, v.data(), std::min<std::size_t>(v.size(), largo));
                break;
            case SQL_SHORT: *reinterpret_cast<ISC_SHORT*>(p) = ISC_SHORT(std::stoll(v)); break;
            case SQL_LONG: *reinterpret_cast<ISC_LONG*>(p) = ISC_LONG(std::stoll(v)); break;
            case SQL_INT64: *reinterpret_cast<ISC_INT64*>(p) = std::stoll(v); break;
            default:
                std::fprintf(stderr, "parámetro %u de un tipo que no se lee aquí\n", i + 1);
                entrada->release();
                return false;
            }
        }
        rs_ = stmt_->openCursor(st_.reset(), tr_.fb_transaction(), entrada, mensaje.data(), meta_, 0);
        entrada->release();
        return !fallar();
    }

    // The next row into the message; false after the last one or on a failure (fallo()).
    bool siguiente()
    {
        if (!rs_)
            return false;
        if (rs_->fetchNext(st_.reset(), fila_.data()) == Firebird::IStatus::RESULT_OK)
            return true;
        fallar();
        return false;
    }
    bool fallo() const { return fallo_; }

    bool nulo(int c) const { return *reinterpret_cast<const short*>(fila_.data() + columnas_[c].nulo) != 0; }
    std::string_view texto(int c) const
    {
        const Columna& k = columnas_[c];
        const char* p = fila_.data() + k.desplazamiento;
        if (nulo(c))
            return {};
        if (k.tipo == SQL_VARYING)
            return {p + sizeof(ISC_USHORT), *reinterpret_cast<const ISC_USHORT*>(p)};
        return {}; // the baselines read no CHAR(n)
    }
    // An integer or a NUMERIC as its scaled integer (cents for the amounts).
    std::int64_t entero(int c) const
    {
        const Columna& k = columnas_[c];
        const char* p = fila_.data() + k.desplazamiento;
        switch (k.tipo) {
        case SQL_SHORT: return *reinterpret_cast<const ISC_SHORT*>(p);
        case SQL_LONG: return *reinterpret_cast<const ISC_LONG*>(p);
        case SQL_INT64: return *reinterpret_cast<const ISC_INT64*>(p);
        default: return 0;
        }
    }
    // A DATE as the engine's day number.
    std::int32_t fecha(int c) const { return *reinterpret_cast<const ISC_DATE*>(fila_.data() + columnas_[c].desplazamiento); }

private:
    struct Columna {
        unsigned tipo;
        unsigned desplazamiento;
        unsigned nulo;
    };

    bool fallar()
    {
        if (!st_.failed())
            return false;
        if (!fallo_)
            std::fprintf(stderr, "%s\n", qPrintable(st_.text()));
        fallo_ = true;
        return true;
    }

    rt::Transaction& tr_;
    rt::FbStatus st_;
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IMessageMetadata* meta_ = nullptr;
    Firebird::IResultSet* rs_ = nullptr;
    std::vector<Columna> columnas_;
    std::vector<char> fila_;
    bool fallo_ = false;
};
