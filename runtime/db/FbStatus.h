#pragma once

#include "db/FbClient.h"

#include <firebird/Interface.h>

#include <QString>

namespace rt {

// A status vector for one or more calls of Firebird's object API, released with the object.
// Each call that reuses it starts from a clean state (reset()), so an old error never shows
// through a later success.
class FbStatus {
public:
    FbStatus() : raw_(FbClient::master()->getStatus()), wrap_(raw_) {}
    ~FbStatus() { raw_->dispose(); }
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrap_; }
    Firebird::CheckStatusWrapper* get() { return &wrap_; }
    Firebird::CheckStatusWrapper* reset()
    {
        wrap_.init();
        return &wrap_;
    }
    bool failed() const { return (wrap_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    QString text() { return FbClient::format_status(&wrap_); }
    int code() { return FbClient::sql_code(&wrap_); }
    // The first error code of the vector (isc_*), 0 when there is none.
    long gds_code() const
    {
        const intptr_t* v = const_cast<Firebird::CheckStatusWrapper&>(wrap_).getErrors();
        return (v && v[0] == 1) ? static_cast<long>(v[1]) : 0;
    }

private:
    Firebird::IStatus* raw_;
    Firebird::CheckStatusWrapper wrap_;
};

} // namespace rt
