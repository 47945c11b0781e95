#include "companydata/LecturaEnOtroHilo.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace qz {

namespace {

struct FinDeTabla {};
struct TablaLeida {
    ArchivoDeEmpresa::Tabla cabeza;
    bool de_fuera = false;
};
using Suceso = std::variant<ArchivoDeEmpresa, TablaLeida, QList<rt::Value>, FinDeTabla>;
using Tanda = std::vector<Suceso>;

// Events pass in batches, so the two threads meet once every few hundred rows.
constexpr std::size_t k_sucesos_por_tanda = 256;
constexpr std::size_t k_tandas_en_espera = 8;

// The reading thread's receptor: queues what it is handed, and answers false once the
// receptor on the other side has stopped.
class Cola : public ArchivoDeEmpresa::Receptor {
public:
    bool empresa(const ArchivoDeEmpresa& cabeza) override { return poner(cabeza); }
    bool tabla(const ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera) override { return poner(TablaLeida{cabeza, de_fuera}); }
    bool fila(const QList<rt::Value>& fila) override { return poner(fila); }
    bool fin_de_tabla() override { return poner(FinDeTabla{}); }

    void terminar(bool bien, const QString& error)
    {
        std::lock_guard lock(mutex_);
        if (!tanda_.empty())
            tandas_.push_back(std::move(tanda_));
        terminada_ = true;
        bien_ = bien;
        error_ = error;
        hay_.notify_one();
    }

    // The next batch; empty once the reading ended and everything read was taken. `hecha`,
    // the batch handed on before, goes back to be freed on the reading thread: the memory of
    // its rows was taken there, and freeing it here would have the two threads queue for the
    // allocator's lock at each row.
    Tanda tomar(Tanda&& hecha)
    {
        std::unique_lock lock(mutex_);
        if (!hecha.empty() && !parada_ && !terminada_)
            vueltas_.push_back(std::move(hecha));
        hay_.wait(lock, [&] { return !tandas_.empty() || terminada_; });
        if (tandas_.empty())
            return {};
        Tanda t = std::move(tandas_.front());
        tandas_.pop_front();
        cabe_.notify_one();
        return t;
    }

    void parar()
    {
        std::lock_guard lock(mutex_);
        parada_ = true;
        tandas_.clear();
        cabe_.notify_one();
    }

    bool bien() const { return bien_; }
    const QString& error() const { return error_; }

private:
    bool poner(Suceso suceso)
    {
        tanda_.push_back(std::move(suceso));
        if (tanda_.size() < k_sucesos_por_tanda)
            return true;
        std::deque<Tanda> vueltas;
        {
            std::unique_lock lock(mutex_);
            cabe_.wait(lock, [&] { return tandas_.size() < k_tandas_en_espera || parada_; });
            if (parada_)
                return false;
            tandas_.push_back(std::move(tanda_));
            vueltas.swap(vueltas_);
            hay_.notify_one();
        }
        tanda_ = {};
        tanda_.reserve(k_sucesos_por_tanda);
        return true; // and the batches that came back are freed here, outside the lock
    }

    Tanda tanda_; // filled by the reading thread alone
    std::mutex mutex_;
    std::condition_variable hay_, cabe_;
    std::deque<Tanda> tandas_;
    std::deque<Tanda> vueltas_; // handed on, to be freed by the reading thread
    bool parada_ = false;
    bool terminada_ = false;
    bool bien_ = false;
    QString error_;
};

bool entregar(const Suceso& s, ArchivoDeEmpresa::Receptor& receptor)
{
    if (const auto* fila = std::get_if<QList<rt::Value>>(&s))
        return receptor.fila(*fila);
    if (const auto* tabla = std::get_if<TablaLeida>(&s))
        return receptor.tabla(tabla->cabeza, tabla->de_fuera);
    if (const auto* empresa = std::get_if<ArchivoDeEmpresa>(&s))
        return receptor.empresa(*empresa);
    return receptor.fin_de_tabla();
}

} // namespace

bool LecturaEnOtroHilo::leer(const QString& path, ArchivoDeEmpresa::Receptor& receptor, QString* error)
{
    Cola cola;
    std::thread lector([&] {
        QString motivo;
        const bool bien = ArchivoDeEmpresa::leer(path, cola, &motivo);
        cola.terminar(bien, motivo);
    });
    bool detenido = false;
    for (Tanda t; !detenido;) {
        t = cola.tomar(std::move(t));
        if (t.empty())
            break;
        for (const Suceso& s : t)
            if (!entregar(s, receptor)) {
                detenido = true; // the receptor's reason is its own
                cola.parar();
                break;
            }
    }
    lector.join();
    if (detenido)
        return false;
    if (!cola.bien() && error)
        *error = cola.error();
    return cola.bien();
}

} // namespace qz
