#include "companydata/CopiaDeEmpresa.h"

#include "companydata/LecturaEnOtroHilo.h"
#include "companydata/RevisionDeImportacion.h"
#include "companydata/TablasDeEmpresa.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "db/DataSources.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

// The statements below are built from table and column names read from the database's own
// catalogue (TablasDeEmpresa admits plain identifiers only), never from a file or a user;
// every value goes in as a bound parameter.

namespace qz {

namespace {

using Tabla = TablasDeEmpresa::Tabla;

const QString k_derechos = QStringLiteral("derechos");
const QString k_usuarios = QStringLiteral("usuarios");

bool falla(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
    return false;
}

// Hands every row of a statement to `cada`, after `abierta` has the statement's column types.
bool leer_filas(rt::Transaction& tr, const QString& sql, const rt::Args& args,
                const std::function<bool(const QList<rt::Value::Type>&)>& abierta,
                const std::function<bool(const QList<rt::Value>&)>& cada, QString* error)
{
    rt::Statement st(tr, sql);
    int rc = st.open(args);
    if (rc == 0) {
        QList<rt::Value::Type> tipos;
        for (const rt::Statement::Column& c : st.columns())
            tipos.append(c.type);
        if (!abierta(tipos))
            return false;
    }
    QList<rt::Value> fila;
    while (rc == 0) {
        rc = st.fetch(fila);
        if (rc == 0 && !cada(fila))
            return false;
    }
    return rc == 100 || falla(error, RevisionDeImportacion::falla_de_la_base(tr));
}

std::optional<std::int64_t> contar(rt::Transaction& tr, const QString& sql, const rt::Args& args, QString* error)
{
    std::int64_t n = 0;
    if (tr.select_into(sql, args, {n}) != 0) {
        falla(error, RevisionDeImportacion::falla_de_la_base(tr));
        return std::nullopt;
    }
    return n;
}

QString condicion_de_llave(const QStringList& llave)
{
    QStringList partes;
    for (const QString& c : llave)
        partes.append(c + QStringLiteral(" = ?"));
    return partes.join(QStringLiteral(" AND "));
}

QString clave_de_fila(const QList<rt::Value>& fila, const QList<int>& posiciones)
{
    QStringList partes;
    for (int p : posiciones)
        partes.append(fila.value(p).is_null() ? QStringLiteral("\x01") : fila.value(p).to_string());
    return partes.join(QChar(0));
}

// The single column of a table's primary key, or "" when the key has several columns.
QString llave_simple(const Tabla& t) { return t.llave.size() == 1 ? t.llave.first() : QString(); }

// The file's columns must all be in this database's table; the file may lack some (a newer
// database has columns an older export did not know), which take their defaults.
bool columnas_conocidas(const ArchivoDeEmpresa::Tabla& archivo, const Tabla& base, QString* error)
{
    for (const QString& c : archivo.columnas)
        if (!base.columnas.contains(c))
            return falla(error, QStringLiteral("El archivo trae la columna «%1» de la tabla «%2», que esta base de datos no "
                                               "tiene: puede venir de una versión más reciente del programa.")
                                    .arg(c, archivo.nombre));
    return true;
}

// Deletes the rows of one company (every company without one), each table after the tables
// that refer to it; the system's own notes carry no company and stay. The rows deleted.
std::optional<qint64> borrar(rt::Transaction& tr, const std::optional<QString>& empresa, QString* error)
{
    TablasDeEmpresa catalogo;
    if (!catalogo.leer(tr, error))
        return std::nullopt;
    const rt::Args de_la_empresa = empresa ? rt::Args{*empresa} : rt::Args{};
    const auto condicion = [&](const Tabla& t) {
        return empresa ? QStringLiteral("%1 = ?").arg(t.columna_empresa) : QStringLiteral("%1 IS NOT NULL").arg(t.columna_empresa);
    };
    const auto fallo = [&](const Tabla&) {
        falla(error, rt::DbErrorText::for_user(tr));
        return std::nullopt;
    };
    const QList<Tabla>& tablas = catalogo.tablas();
    // A table that refers to itself lets go of those references first, so its rows can go in
    // any order.
    for (const Tabla& t : tablas)
        for (const TablasDeEmpresa::Referencia& r : t.referencias)
            if (r.tabla == t.nombre && r.columnas.size() == 1
                && tr.execute(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 IS NOT NULL AND %3").arg(t.nombre, r.columnas.first(), condicion(t)),
                              de_la_empresa)
                       != 0)
                return fallo(t);
    qint64 filas = 0;
    for (auto it = tablas.crbegin(); it != tablas.crend(); ++it) {
        if (tr.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(it->nombre, condicion(*it)), de_la_empresa) != 0)
            return fallo(*it);
        filas += tr.sql_n_rows();
    }
    return filas;
}

// The keys a file brings for one table: most are numbers, kept as such, which takes a
// fraction of the memory of their text.
class Llaves {
public:
    void insertar(const QString& llave)
    {
        if (const auto n = numero(llave))
            numeros_.insert(*n);
        else
            textos_.insert(llave);
    }
    bool contiene(const QString& llave) const
    {
        const auto n = numero(llave);
        return n ? numeros_.contains(*n) : textos_.contains(llave);
    }

private:
    // The number a key writes in its one way (no sign, no leading zero), nothing otherwise.
    static std::optional<qint64> numero(const QString& llave)
    {
        if (llave.isEmpty() || llave.size() > 18 || (llave.size() > 1 && llave.front() == u'0'))
            return std::nullopt;
        qint64 n = 0;
        for (QChar c : llave) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    }

    QSet<qint64> numeros_;
    QSet<QString> textos_;
};

// Reads the file twice, never holding more than a few hundred of its rows: once to check it
// whole and gather the few outside catalogue rows (they come last in the file, and the
// company's rows refer to them), and once to write. Keys are decided a lot of rows at a time,
// each lot asking the database in one statement which of its keys are taken.
class Importacion : public ArchivoDeEmpresa::Receptor {
public:
    Importacion(rt::Transaction& tr, const CopiaDeEmpresa::Recorrido& recorrer, QString* error, QString* nombre)
        : tr_(tr), recorrer_(recorrer), error_(error ? error : &sin_destino_), nombre_(nombre)
    {
    }

    std::optional<CopiaDeEmpresa::Importada> run()
    {
        if (!catalogo_.leer(tr_, error_))
            return std::nullopt;
        destinos();
        if (!recorrer_(*this, error_) || !revisada() || !referencias())
            return std::nullopt;
        // The documents' totals are counted once, at the end, not line by line.
        if (!resumenes_al_final(true))
            return std::nullopt;
        const bool escrita = escribir() && revisada_en_la_base();
        const QString motivo = error_ ? *error_ : QString();
        const bool de_vuelta = resumenes_al_final(false);
        if (!escrita) {
            falla(error_, motivo); // the writing's own reason, whatever the reset said
            return std::nullopt;
        }
        if (!de_vuelta)
            return std::nullopt;
        resultado_.en_el_archivo = empresa_;
        resultado_.empresa = mapas_[QStringLiteral("empresas")].value(empresa_, empresa_);
        // Made once, here: the documents' totals, what each charge keeps of what active credits
        // applied to it, and which reversal each reversed document has (the file may bring
        // none, or an older version's).
        if (tr_.execute(QStringLiteral("EXECUTE PROCEDURE pr_resumir_empresa_importada (?, ?)"),
                        {resultado_.empresa, std::int64_t(filas_por_tabla_.value(QStringLiteral("documentos_contables")))})
                != 0
            || tr_.execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_aplicado_activo (?)"), {resultado_.empresa}) != 0
            || tr_.execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_reversiones (?)"), {resultado_.empresa}) != 0) {
            falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
            return std::nullopt;
        }
        if (const auto descuadre = revision_.documentos_descuadrados(resultado_.empresa)) {
            falla(error_, *descuadre);
            return std::nullopt;
        }
        if (const auto indebida = revision_.aplicaciones_indebidas(resultado_.empresa)) {
            falla(error_, *indebida);
            return std::nullopt;
        }
        // The same for the balances of its closed periods and the sums of every period: the
        // file's stored ones are not trusted, they are made again from its lines.
        if (tr_.execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_saldos_guardados (?)"), {resultado_.empresa}) != 0
            || tr_.execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_movimientos (?)"), {resultado_.empresa}) != 0) {
            falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
            return std::nullopt;
        }
        // A file of an older version may hold documents of the VAT books without their VAT:
        // they take what their lines move on the VAT accounts, as the document writer does.
        std::int32_t con_iva = 0;
        if (tr_.select_into(QStringLiteral("SELECT documentos FROM pr_tomar_iva_de_lineas (?)"), {resultado_.empresa}, {con_iva}) != 0) {
            falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
            return std::nullopt;
        }
        if (con_iva > 0)
            rt::log_info(QStringLiteral("Importar empresa: %1 documentos guardados con IVA 0.00 tomaron el IVA de sus líneas.").arg(con_iva));
        return resultado_;
    }

    bool empresa(const ArchivoDeEmpresa& cabeza) override
    {
        if (escribiendo_)
            return cabeza.empresa == empresa_ || falla(error_, QStringLiteral("El archivo cambió mientras se importaba."));
        empresa_ = cabeza.empresa;
        if (nombre_) // not null from here on: the file said whose it is
            *nombre_ = cabeza.nombre.isNull() ? QStringLiteral("") : cabeza.nombre;
        return true;
    }

    bool tabla(const ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera) override
    {
        return escribiendo_ ? abrir(cabeza, de_fuera) : revisar(cabeza, de_fuera);
    }

    bool fila(const QList<rt::Value>& fila) override
    {
        if (!escribiendo_)
            return revisar(fila);
        if (saltar_)
            return true;
        if (padre_ < 0) {
            lote_.filas.append(fila);
            return lote_.filas.size() < k_lote || escribir_lote();
        }
        // A row of a table that refers to itself waits for its parent, and only it: the file
        // brings parents before their children as a rule, so almost nothing waits.
        const rt::Value& padre = fila.at(padre_);
        if (padre.is_null() || colocadas_.contains(padre.to_string()))
            return colocar(fila);
        esperan_[padre.to_string()].append(fila);
        return true;
    }

    bool fin_de_tabla() override
    {
        if (!escribiendo_ || saltar_) {
            saltar_ = false;
            return true;
        }
        // Rows whose parent never came (a cycle, or a parent outside the file) go last, as
        // they are: the insert says what is wrong with them.
        while (!esperan_.isEmpty()) {
            const QList<QList<rt::Value>> filas = esperan_.take(esperan_.begin().key());
            for (const QList<rt::Value>& f : filas)
                if (!colocar(f))
                    return false;
        }
        colocadas_.clear();
        if (!escribir_lote())
            return false;
        escritas_.insert(base_->nombre);
        filas_por_tabla_.insert(base_->nombre, escritas_en_tabla_);
        return true;
    }

private:
    static constexpr qsizetype k_lote = 500;

    // Written whole: no row refers to another company's through the references not watched
    // as the rows were written.
    bool revisada_en_la_base()
    {
        const QString nueva = mapas_[QStringLiteral("empresas")].value(empresa_, empresa_);
        if (const auto motivo = revision_.referencias_ajenas(nueva, del_archivo_))
            return falla(error_, *motivo);
        return true;
    }

    // The tables whose keys the first pass gathers: those referred to by references watched
    // as the rows are written.
    void destinos()
    {
        for (const Tabla& t : catalogo_.tablas())
            for (const TablasDeEmpresa::Referencia& r : t.referencias)
                if (revision_.guarda(t, r) == RevisionDeImportacion::Guarda::EnElArchivo)
                    llaves_del_archivo_[r.tabla];
    }

    // The key a row has in the file, for one this import gave it here.
    QString llave_en_el_archivo(const QString& tabla, const QString& llave) const
    {
        const auto mapa = mapas_.find(tabla);
        if (mapa == mapas_.cend())
            return llave;
        const QString vieja = mapa->second.key(llave);
        return vieja.isNull() ? llave : vieja;
    }

    // Every value must fit its column as this database declares it: the engine would round a
    // third decimal away, or refuse in its own words. The columns of the rows being read are
    // looked up once, at their table's head.
    void definiciones_de(const Tabla& base, const ArchivoDeEmpresa::Tabla& cabeza)
    {
        revisada_ = &base;
        definiciones_.clear();
        for (const QString& c : cabeza.columnas)
            definiciones_.append(base.definicion(c));
        numero_ = 0;
    }
    bool valores_caben(const ArchivoDeEmpresa::Tabla& cabeza, const QList<rt::Value>& fila)
    {
        for (qsizetype c = 0; c < fila.size() && c < definiciones_.size(); ++c)
            if (definiciones_[c])
                if (const auto motivo = definiciones_[c]->no_cabe(fila[c]))
                    return falla(error_, QStringLiteral("%1 no se puede importar: la columna «%2» %3.")
                                             .arg(RevisionDeImportacion::fila(*revisada_, cabeza.columnas, fila, numero_),
                                                  cabeza.columnas[c], *motivo));
        return true;
    }

    bool escribir()
    {
        // One more pass only when a table came before a table it refers to.
        escribiendo_ = true;
        while (escritas_.size() < del_archivo_.size()) {
            const qsizetype antes = escritas_.size();
            if (!recorrer_(*this, error_))
                return false;
            if (escritas_.size() == antes)
                return falla(error_, QStringLiteral("El archivo está dañado: sus tablas se refieren unas a otras en círculo."));
        }
        return avanzar_secuencia();
    }

    // Whether this transaction leaves its documents' totals to its end, and writes rows whose
    // references it watches itself (see the triggers).
    bool resumenes_al_final(bool si)
    {
        const rt::Value valor = si ? rt::Value(QStringLiteral("S")) : rt::Value();
        QString anterior, tambien;
        if (tr_.select_into(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL', ?), "
                                           "RDB$SET_CONTEXT('USER_TRANSACTION', 'IMPORTACION_DE_EMPRESA', ?) FROM rdb$database"),
                            {valor, valor}, {anterior, tambien})
            != 0)
            return falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
        return true;
    }

    // Into the lot, then the rows that waited for it, and theirs, without recursion: a chain
    // may be as deep as the file likes.
    bool colocar(const QList<rt::Value>& fila)
    {
        QList<QList<rt::Value>> pila{fila};
        while (!pila.isEmpty()) {
            QList<rt::Value> f = pila.takeLast();
            const QString llave = f.at(llave_).to_string();
            lote_.filas.append(std::move(f));
            colocadas_.insert(llave);
            if (const auto it = esperan_.find(llave); it != esperan_.end()) {
                QList<QList<rt::Value>> hijas = std::move(it.value());
                esperan_.erase(it);
                for (auto h = hijas.rbegin(); h != hijas.rend(); ++h)
                    pila.append(std::move(*h));
            }
            if (lote_.filas.size() >= k_lote && !escribir_lote())
                return false;
        }
        return true;
    }

    // First pass ------------------------------------------------------------------------

    bool revisar(const ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera)
    {
        actual_ = nullptr;
        if (de_fuera) {
            const Tabla* base = catalogo_.tabla_de_la_base(cabeza.nombre);
            if (!base || catalogo_.es_de_empresa(cabeza.nombre) || cabeza.nombre == k_usuarios)
                return falla(error_, QStringLiteral("El archivo trae filas de la tabla «%1», que esta base de datos no tiene.")
                                         .arg(cabeza.nombre));
            if (!columnas_conocidas(cabeza, *base, error_))
                return false;
            de_fuera_.append(cabeza);
            actual_ = &de_fuera_.last();
            definiciones_de(*base, cabeza);
            return true;
        }
        const Tabla* base = catalogo_.tabla(cabeza.nombre);
        if (!base)
            return falla(error_, QStringLiteral("El archivo trae la tabla «%1», que en esta base de datos no guarda datos de "
                                                "empresas.")
                                     .arg(cabeza.nombre));
        if (!columnas_conocidas(cabeza, *base, error_))
            return false;
        columna_empresa_ = int(cabeza.columnas.indexOf(base->columna_empresa));
        if (columna_empresa_ < 0)
            return falla(error_, QStringLiteral("El archivo está dañado: la tabla «%1» no dice de qué empresa son sus filas.")
                                     .arg(cabeza.nombre));
        del_archivo_.insert(cabeza.nombre);
        nombre_actual_ = cabeza.nombre;
        es_empresas_ = cabeza.nombre == u"empresas";
        const auto reunidas = llaves_del_archivo_.find(cabeza.nombre);
        reunidas_ = reunidas == llaves_del_archivo_.end() ? nullptr : &reunidas->second;
        columna_llave_ = reunidas_ ? int(cabeza.columnas.indexOf(base->llave.value(0))) : -1;
        cabeza_ = cabeza;
        definiciones_de(*base, cabeza);
        return true;
    }

    // Every row must be the file's company's: a row of another, or of none, would land in a
    // company of this database that the file never named.
    bool revisar(const QList<rt::Value>& fila)
    {
        ++numero_;
        if (actual_) {
            actual_->filas.append(fila);
            return valores_caben(*actual_, fila);
        }
        const rt::Value& empresa = fila.at(columna_empresa_);
        if (empresa.is_null())
            return falla(error_, QStringLiteral("El archivo está dañado: la tabla «%1» trae filas sin empresa.").arg(nombre_actual_));
        if (empresa.to_string() != empresa_)
            return falla(error_, QStringLiteral("El archivo está dañado: la tabla «%1» trae filas de otra empresa («%2»).")
                                     .arg(nombre_actual_, empresa.to_string()));
        if (es_empresas_)
            ++empresas_;
        if (reunidas_ && columna_llave_ >= 0 && !fila.at(columna_llave_).is_null())
            reunidas_->insertar(fila.at(columna_llave_).to_string());
        return valores_caben(cabeza_, fila);
    }

    bool revisada()
    {
        // The company's row carries the company's key in its key column, which was checked.
        if (empresas_ != 1)
            return falla(error_, QStringLiteral("El archivo está dañado: no trae la empresa que dice traer."));
        return true;
    }

    // Outside catalogue rows the company refers to, added where this database lacks them.
    bool referencias()
    {
        for (const ArchivoDeEmpresa::Tabla& t : std::as_const(de_fuera_)) {
            const Tabla* base = catalogo_.tabla_de_la_base(t.nombre);
            QList<int> llave;
            for (const QString& c : base->llave)
                llave.append(int(t.columnas.indexOf(c)));
            if (base->llave.isEmpty() || llave.contains(-1))
                continue; // without its key a row cannot be told apart from one already here
            const QString existe =
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.nombre, condicion_de_llave(base->llave));
            const QString insertar = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(t.nombre, t.columnas.join(QStringLiteral(", ")),
                                              QStringList(t.columnas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
            qint64 numero = 0;
            for (const QList<rt::Value>& fila : t.filas) {
                ++numero;
                rt::Args valores;
                for (int p : llave)
                    valores.append(fila.value(p));
                const auto n = contar(tr_, existe, valores, error_);
                if (!n)
                    return false;
                if (*n == 0 && tr_.execute(insertar, fila) != 0)
                    return falla(error_, revision_.rechazo(*base, t.columnas, fila, numero));
            }
        }
        de_fuera_.clear();
        return true;
    }

    // Second pass -----------------------------------------------------------------------

    // Sets up the writing of a table, or skips it: an outside catalogue, the users' rights,
    // a table written in an earlier pass, or one whose referred tables are not written yet.
    bool abrir(const ArchivoDeEmpresa::Tabla& cabeza, bool de_fuera)
    {
        base_ = de_fuera ? nullptr : catalogo_.tabla(cabeza.nombre);
        saltar_ = !base_ || cabeza.nombre == k_derechos || escritas_.contains(cabeza.nombre);
        if (!base_ || !del_archivo_.contains(cabeza.nombre))
            return saltar_ || falla(error_, QStringLiteral("El archivo cambió mientras se importaba."));
        if (cabeza.nombre == k_derechos)
            escritas_.insert(cabeza.nombre);
        for (const TablasDeEmpresa::Referencia& r : base_->referencias)
            if (r.tabla != base_->nombre && del_archivo_.contains(r.tabla) && !escritas_.contains(r.tabla))
                saltar_ = true;
        if (saltar_)
            return true;
        lote_ = {cabeza.nombre, cabeza.columnas, cabeza.tipos, {}};
        const QString columna = llave_simple(*base_);
        llave_ = columna.isEmpty() ? -1 : int(cabeza.columnas.indexOf(columna));
        padre_ = -1;
        for (const TablasDeEmpresa::Referencia& r : base_->referencias)
            if (r.tabla == base_->nombre && r.columnas.size() == 1 && llave_ >= 0)
                padre_ = int(cabeza.columnas.indexOf(r.columnas.first()));
        mapa_ = &mapas_[base_->nombre];
        escritas_en_tabla_ = 0;
        mapas_de_columnas_ = mapas_de_columnas(*base_, cabeza);
        vigiladas_.clear();
        for (const TablasDeEmpresa::Referencia& r : base_->referencias)
            if (revision_.guarda(*base_, r) == RevisionDeImportacion::Guarda::EnElArchivo)
                if (const int i = int(cabeza.columnas.indexOf(r.columnas.first())); i >= 0)
                    vigiladas_.append({i, &r, &llaves_del_archivo_[r.tabla]});
        formas_.clear();
        en_bloques_ = true;
        omitibles_.clear();
        escalas_.clear();
        for (const QString& c : cabeza.columnas) {
            const TablasDeEmpresa::Columna* d = base_->definicion(c);
            omitibles_.append(d && !d->con_defecto);
            escalas_.append(d ? d->escala : 0);
        }
        return true;
    }

    // How the rows of a lot are written: the columns that some row of it fills, or whose
    // default would otherwise take the place of null. Rows that leave most columns empty
    // (a document without tax forms) then travel in a message a fraction of the width, and
    // more of them go in one statement.
    struct Forma {
        QList<int> columnas; // of the file's
        QString insertar;    // one row
        QString bloque;      // `filas` rows, when more than one fit
        qsizetype filas = 1;
    };
    const Forma& forma_del_lote()
    {
        QList<int> columnas;
        for (int c = 0; c < lote_.columnas.size(); ++c) {
            bool escrita = !omitibles_.value(c);
            for (qsizetype f = 0; !escrita && f < lote_.filas.size(); ++f)
                escrita = !lote_.filas[f].at(c).is_null();
            if (escrita)
                columnas.append(c);
        }
        if (columnas.isEmpty()) // a row of nulls still is a row
            columnas.append(0);
        auto it = formas_.find(columnas);
        if (it != formas_.end())
            return it.value();
        ArchivoDeEmpresa::Tabla cabeza{lote_.nombre, {}, {}, {}};
        for (int c : std::as_const(columnas))
            cabeza.columnas.append(lote_.columnas[c]);
        Forma forma{columnas,
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(cabeza.nombre, cabeza.columnas.join(QStringLiteral(", ")),
                             QStringList(cabeza.columnas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                    {},
                    CopiaDeEmpresa::filas_por_sentencia(*base_, cabeza.columnas, embebida_)};
        if (forma.filas > 1)
            forma.bloque = sql_del_bloque(cabeza, forma.filas);
        return formas_.insert(columnas, std::move(forma)).value();
    }

    // One EXECUTE BLOCK that inserts `filas` rows, its parameters typed as their columns, row
    // after row in the order of the file.
    static QString sql_del_bloque(const ArchivoDeEmpresa::Tabla& cabeza, qsizetype filas)
    {
        QStringList parametros, inserciones;
        for (qsizetype f = 0; f < filas; ++f) {
            QStringList valores;
            for (qsizetype c = 0; c < cabeza.columnas.size(); ++c) {
                const QString nombre = QStringLiteral("p%1_%2").arg(f).arg(c);
                parametros.append(QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(nombre, cabeza.nombre, cabeza.columnas[c]));
                valores.append(QLatin1Char(':') + nombre);
            }
            inserciones.append(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                   .arg(cabeza.nombre, cabeza.columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
        }
        return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2 END")
            .arg(parametros.join(QStringLiteral(", ")), inserciones.join(QLatin1Char(' ')));
    }

    // The lot's keys: kept where this database does not use them yet, new where it does. The
    // file brings each table in key order, so a lot is a range of keys, and one look at that
    // range in the key's index usually says that none is taken; only otherwise is each key
    // looked up.
    bool llaves_del_lote()
    {
        const QString columna = llave_simple(*base_);
        QString menor, mayor;
        qlonglong mayor_numerica = 0;
        bool primera = true;
        for (const QList<rt::Value>& fila : std::as_const(lote_.filas)) {
            const QString llave = fila.value(llave_).to_string();
            if (primera || llave < menor)
                menor = llave;
            if (primera || llave > mayor)
                mayor = llave;
            mayor_numerica = std::max(mayor_numerica, llave.toLongLong());
            primera = false;
        }
        const auto en_el_rango = contar(
            tr_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN ? AND ?").arg(base_->nombre, columna), {menor, mayor}, error_);
        if (!en_el_rango)
            return false;
        if (*en_el_rango == 0) { // the usual case: every key kept
            mayor_ = std::max(mayor_, mayor_numerica);
            return true;
        }
        QSet<QString> del_lote;
        for (const QList<rt::Value>& fila : std::as_const(lote_.filas))
            del_lote.insert(fila.value(llave_).to_string());
        for (const QList<rt::Value>& fila : std::as_const(lote_.filas)) {
            const QString vieja = fila.value(llave_).to_string();
            const std::optional<bool> en_uso = usada(base_->nombre, columna, vieja);
            if (!en_uso)
                return false;
            if (!*en_uso) {
                mayor_ = std::max(mayor_, vieja.toLongLong());
                continue;
            }
            // A key given here may be one a later row of the file brings: that row finds it
            // taken when its lot comes, and takes a new one in turn.
            const auto nueva = llave_nueva(base_->nombre, columna, del_lote);
            if (!nueva)
                return false;
            del_lote.insert(*nueva);
            mapa_->insert(vieja, *nueva);
            ++resultado_.llaves_nuevas;
        }
        return true;
    }

    bool escribir_lote()
    {
        if (lote_.filas.isEmpty())
            return true;
        if (llave_ >= 0 && !llaves_del_lote())
            return false;
        // A reference to a row the file does not bring may reach into another company.
        for (const QList<rt::Value>& valores : std::as_const(lote_.filas))
            for (const Vigilada& v : std::as_const(vigiladas_)) {
                const rt::Value& referido = valores.at(v.columna);
                if (!referido.is_null() && !v.llaves->contiene(referido.to_string()))
                    if (const auto motivo = revision_.fuera_del_archivo(*base_, *v.referencia, lote_.columnas, valores))
                        return falla(error_, *motivo);
            }
        // A row is still shared with the batch it was read in: it is written to (and so
        // copied whole) only where a value changes.
        for (QList<rt::Value>& valores : lote_.filas)
            for (qsizetype c = 0; c < valores.size(); ++c) {
                const rt::Value& v = std::as_const(valores)[c];
                if (v.is_null())
                    continue;
                std::optional<rt::Value> nuevo;
                if (mapas_de_columnas_[c] && !mapas_de_columnas_[c]->isEmpty()) {
                    const auto it = mapas_de_columnas_[c]->constFind(v.to_string());
                    if (it != mapas_de_columnas_[c]->cend())
                        nuevo = it.value();
                }
                // Amounts go at their column's scale (they were checked to fit it): the layout
                // of a statement's parameters then stays the same from one block to the next,
                // where otherwise the engine would convert it anew for almost every block.
                const rt::Value& actual = nuevo ? *nuevo : v;
                if (c < escalas_.size() && escalas_[c] > 0 && actual.type() != rt::Value::Type::String) {
                    const std::optional<rt::Decimal> d = actual.to_decimal();
                    if (d && d->scale() < escalas_[c])
                        nuevo = d->rescaled(escalas_[c]);
                }
                if (nuevo)
                    valores[c] = std::move(*nuevo);
            }
        // Whole blocks first. A block the engine refuses leaves none of its rows written (a
        // statement is undone whole); its rows and the rest go one by one, which names the
        // row at fault.
        const Forma& forma = forma_del_lote();
        const auto poner = [&](rt::Args& parametros, const QList<rt::Value>& fila) {
            for (int c : forma.columnas)
                parametros.append(fila.at(c));
        };
        qsizetype hechas = 0;
        rt::Args parametros;
        parametros.reserve(forma.columnas.size() * std::max<qsizetype>(forma.filas, 1));
        while (en_bloques_ && forma.filas > 1 && lote_.filas.size() - hechas >= forma.filas) {
            parametros.clear();
            for (qsizetype f = hechas; f < hechas + forma.filas; ++f)
                poner(parametros, lote_.filas[f]);
            if (tr_.execute(forma.bloque, parametros) != 0) {
                en_bloques_ = false; // nor the table's next lots: one that is refused once is not tried again
                break;
            }
            hechas += forma.filas;
        }
        resultado_.filas += hechas;
        for (qsizetype f = hechas; f < lote_.filas.size(); ++f) {
            const QList<rt::Value>& valores = lote_.filas[f];
            parametros.clear();
            poner(parametros, valores);
            if (tr_.execute(forma.insertar, parametros) != 0) {
                // Rows of a table without a key keep the file's order: their place says which.
                return falla(error_, revision_.rechazo(*base_, lote_.columnas, valores, escritas_en_tabla_ + f + 1));
            }
            ++resultado_.filas;
        }
        escritas_en_tabla_ += lote_.filas.size();
        lote_.filas.clear();
        return true;
    }

    std::optional<bool> usada(const QString& tabla, const QString& columna, const QString& llave)
    {
        const auto n = contar(tr_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabla, columna), {llave}, error_);
        if (!n)
            return std::nullopt;
        return *n > 0;
    }

    std::optional<QString> llave_nueva(const QString& tabla, const QString& columna, const QSet<QString>& reservadas)
    {
        for (;;) {
            std::int64_t siguiente = 0;
            if (tr_.select_into(QStringLiteral("SELECT GEN_ID(sq_llaves, 1) FROM rdb$database"), {}, {siguiente}) != 0) {
                falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
                return std::nullopt;
            }
            const QString llave = QString::number(siguiente);
            if (reservadas.contains(llave))
                continue;
            const auto en_uso = usada(tabla, columna, llave);
            if (!en_uso)
                return std::nullopt;
            if (!*en_uso)
                return llave;
        }
    }

    // How each column of a table's rows is written here: its key, the company, and references
    // to rows whose keys changed go through the maps (a key missing from its map stays as it
    // came); everything else as it came.
    QList<const QHash<QString, QString>*> mapas_de_columnas(const Tabla& base, const ArchivoDeEmpresa::Tabla& t) const
    {
        QList<const QHash<QString, QString>*> por_columna(t.columnas.size(), nullptr);
        const auto mapa_de = [&](const QString& tabla) -> const QHash<QString, QString>* {
            const auto it = mapas_.find(tabla);
            return it == mapas_.cend() ? nullptr : &it->second;
        };
        for (int i = 0; i < t.columnas.size(); ++i) {
            const QString& c = t.columnas[i];
            if (c == base.columna_empresa)
                por_columna[i] = mapa_de(QStringLiteral("empresas"));
            else if (c == llave_simple(base))
                por_columna[i] = mapa_de(base.nombre);
        }
        for (const TablasDeEmpresa::Referencia& r : base.referencias) {
            const Tabla* destino = catalogo_.tabla(r.tabla);
            if (!destino)
                continue;
            for (int k = 0; k < r.columnas.size(); ++k) {
                const int i = int(t.columnas.indexOf(r.columnas[k]));
                if (i < 0 || por_columna[i])
                    continue;
                if (r.columnas_destino[k] == destino->columna_empresa)
                    por_columna[i] = mapa_de(QStringLiteral("empresas"));
                else if (r.columnas_destino[k] == llave_simple(*destino))
                    por_columna[i] = mapa_de(destino->nombre);
            }
        }
        return por_columna;
    }

    // Keys made here later come from the sequence: it must pass the keys kept from the file.
    bool avanzar_secuencia()
    {
        std::int64_t actual = 0;
        if (tr_.select_into(QStringLiteral("SELECT GEN_ID(sq_llaves, 0) FROM rdb$database"), {}, {actual}) != 0)
            return falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
        if (mayor_ > actual
            && tr_.select_into(QStringLiteral("SELECT GEN_ID(sq_llaves, CAST(? AS BIGINT)) FROM rdb$database"),
                               {std::int64_t(mayor_ - actual)}, {actual})
                   != 0)
            return falla(error_, RevisionDeImportacion::falla_de_la_base(tr_));
        return true;
    }

    rt::Transaction& tr_;
    const CopiaDeEmpresa::Recorrido& recorrer_;
    const bool embebida_ = rt::DataSources::is_embedded({{}, tr_.connected_database(), {}, {}, {}});
    QString sin_destino_;
    QString* error_;
    QString* nombre_;
    TablasDeEmpresa catalogo_;
    RevisionDeImportacion revision_{tr_, catalogo_, [this](const QString& t, const QString& k) { return llave_en_el_archivo(t, k); }};
    bool escribiendo_ = false;

    // first pass
    QString empresa_;
    QString nombre_actual_;
    int columna_empresa_ = -1;
    bool es_empresas_ = false;
    qint64 empresas_ = 0;
    QSet<QString> del_archivo_;                 // the company's tables the file brings
    QList<ArchivoDeEmpresa::Tabla> de_fuera_;   // outside catalogue rows
    ArchivoDeEmpresa::Tabla* actual_ = nullptr; // where the outside rows being read go
    const Tabla* revisada_ = nullptr;           // this database's table of the rows being read
    ArchivoDeEmpresa::Tabla cabeza_;            // and the file's head of it
    QList<const TablasDeEmpresa::Columna*> definiciones_; // this database's column of each of its columns
    qint64 numero_ = 0;                         // rows of it read so far
    std::map<QString, Llaves> llaves_del_archivo_; // of the tables referred to by watched references
    Llaves* reunidas_ = nullptr;                // those of the table being read, if it is one
    int columna_llave_ = -1;                    // and its key's column

    // second pass
    QSet<QString> escritas_;
    QHash<QString, qint64> filas_por_tabla_; // rows written of each table written
    const Tabla* base_ = nullptr;
    bool saltar_ = false;
    int llave_ = -1;
    int padre_ = -1;
    QSet<QString> colocadas_;                          // keys of a self-referring table already in a lot
    QHash<QString, QList<QList<rt::Value>>> esperan_; // its rows waiting, by their parent's key
    ArchivoDeEmpresa::Tabla lote_;
    QList<bool> omitibles_;              // per file column: without a default, so null when left out
    QHash<QList<int>, Forma> formas_;    // of the table's lots so far
    bool en_bloques_ = true;             // several rows a statement, until the engine refuses one
    QList<int> escalas_; // decimals of each of the file's columns here
    QHash<QString, QString>* mapa_ = nullptr;
    QList<const QHash<QString, QString>*> mapas_de_columnas_;
    struct Vigilada {
        int columna; // in the file's columns
        const TablasDeEmpresa::Referencia* referencia;
        const Llaves* llaves; // the keys the file brings for the table it refers to
    };
    QList<Vigilada> vigiladas_; // the table's references watched as its rows are written
    qint64 escritas_en_tabla_ = 0;
    std::map<QString, QHash<QString, QString>> mapas_; // per table: key in the file -> a new key here
    qlonglong mayor_ = 0;                               // the greatest numeric key kept
    CopiaDeEmpresa::Importada resultado_;
};

} // namespace

std::optional<CopiaDeEmpresa::Exportada> CopiaDeEmpresa::exportar(rt::Transaction& tr, const QString& empresa,
                                                                  ArchivoDeEmpresa::Escritor& escritor, QString* error)
{
    TablasDeEmpresa catalogo;
    if (!catalogo.leer(tr, error))
        return std::nullopt;
    Exportada hecha;
    const int rc = tr.select_into(QStringLiteral("SELECT nombre FROM empresas WHERE id_empresa = ?"), {empresa}, {hecha.nombre});
    if (rc != 0) {
        falla(error, rc == 100 ? QStringLiteral("No existe la empresa con la llave «%1».").arg(empresa) : rt::DbErrorText::for_user(tr));
        return std::nullopt;
    }
    const auto del_escritor = [&]() -> std::optional<Exportada> {
        falla(error, escritor.error());
        return std::nullopt;
    };
    if (!escritor.empezar(empresa, hecha.nombre, rt::Clock::now()))
        return del_escritor();

    // The company's rows go straight to the file; the few outside catalogue rows they refer to
    // are gathered and written after them.
    QMap<QString, ArchivoDeEmpresa::Tabla> de_fuera;
    QHash<QString, QSet<QString>> vistas; // outside rows already taken, by key
    bool escrito = true;
    for (const Tabla& t : catalogo.tablas()) {
        if (t.nombre == k_derechos)
            continue;
        const QString columnas = t.columnas.join(QStringLiteral(", "));
        const QString orden = t.llave_o_primera().join(QStringLiteral(", "));
        if (!leer_filas(
                tr, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4").arg(columnas, t.nombre, t.columna_empresa, orden),
                {empresa}, [&](const QList<rt::Value::Type>& tipos) { return escrito = escritor.tabla(t.nombre, t.columnas, tipos); },
                [&](const QList<rt::Value>& fila) { return escrito = escritor.fila(fila); }, error))
            return escrito ? std::nullopt : del_escritor();

        for (const TablasDeEmpresa::Referencia& r : t.referencias) {
            const Tabla* fuera = catalogo.tabla_de_la_base(r.tabla);
            if (!fuera || catalogo.es_de_empresa(r.tabla) || r.tabla == k_usuarios || r.columnas.size() != 1)
                continue;
            ArchivoDeEmpresa::Tabla& destino = de_fuera[r.tabla];
            destino.nombre = fuera->nombre;
            destino.columnas = fuera->columnas;
            QList<int> llave;
            for (const QString& c : fuera->llave)
                llave.append(int(fuera->columnas.indexOf(c)));
            QSet<QString>& ya = vistas[r.tabla];
            const auto nueva = [&](const QList<rt::Value>& fila) {
                const QString k = clave_de_fila(fila, llave.isEmpty() ? QList<int>{0} : llave);
                if (!ya.contains(k)) {
                    ya.insert(k);
                    destino.filas.append(fila);
                }
                return true;
            };
            const auto tipos = [&](const QList<rt::Value::Type>& de_la_consulta) {
                if (destino.tipos.isEmpty())
                    destino.tipos = de_la_consulta;
                return true;
            };
            if (!leer_filas(tr,
                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %4 FROM %5 WHERE %6 = ?)")
                                .arg(fuera->columnas.join(QStringLiteral(", ")), fuera->nombre, r.columnas_destino.first(),
                                     r.columnas.first(), t.nombre, t.columna_empresa),
                            {empresa}, tipos, nueva, error))
                return std::nullopt;
        }
    }
    if (!escritor.referencias())
        return del_escritor();
    for (const ArchivoDeEmpresa::Tabla& t : std::as_const(de_fuera)) {
        if (t.filas.isEmpty())
            continue;
        if (!escritor.tabla(t.nombre, t.columnas, t.tipos))
            return del_escritor();
        for (const QList<rt::Value>& fila : t.filas)
            if (!escritor.fila(fila))
                return del_escritor();
    }
    if (!escritor.terminar())
        return del_escritor();
    hecha.filas = escritor.filas();
    return hecha;
}

qsizetype CopiaDeEmpresa::filas_por_sentencia(const TablasDeEmpresa::Tabla& tabla, const QStringList& columnas, bool embebida)
{
    constexpr qsizetype filas = 100; // a longer statement saves little more
    // Half the engine's largest message through a server, where each statement costs a round
    // trip. The embedded engine has none to save, and copies each parameter of a block into
    // its variable before the insert takes it: wide rows (a document's hundred columns) cost
    // about a sixth more in blocks than alone, so there only narrow rows go many at a time.
    const qsizetype bytes = embebida ? 8000 : 32000;
    qsizetype ancho = 0;
    for (const QString& c : columnas) {
        const TablasDeEmpresa::Columna* d = tabla.definicion(c);
        const int largo = d ? d->largo : 0;
        ancho += 16 + 4 * qsizetype(largo); // four bytes a character, plus its length and its null flag
    }
    return std::clamp<qsizetype>(bytes / std::max<qsizetype>(ancho, 1), 1, filas);
}

std::optional<ArchivoDeEmpresa> CopiaDeEmpresa::exportar(rt::Transaction& tr, const QString& empresa, QString* error)
{
    QByteArray texto;
    QBuffer buffer(&texto);
    buffer.open(QIODevice::WriteOnly);
    ArchivoDeEmpresa::Escritor escritor(buffer, ArchivoDeEmpresa::Forma::Texto);
    if (!exportar(tr, empresa, escritor, error))
        return std::nullopt;
    return ArchivoDeEmpresa::de_bytes(texto, ArchivoDeEmpresa::Forma::Texto, error);
}

std::optional<CopiaDeEmpresa::Importada> CopiaDeEmpresa::importar(rt::Transaction& tr, const Recorrido& recorrer, QString* error,
                                                                  QString* nombre)
{
    return Importacion(tr, recorrer, error, nombre).run();
}

std::optional<CopiaDeEmpresa::Importada> CopiaDeEmpresa::importar(rt::Transaction& tr, const ArchivoDeEmpresa& archivo,
                                                                  QString* error)
{
    return importar(tr, [&](ArchivoDeEmpresa::Receptor& r, QString*) { return archivo.recorrer(r); }, error);
}

std::optional<CopiaDeEmpresa::Importada> CopiaDeEmpresa::importar(rt::Transaction& tr, const QString& path, QString* error,
                                                                  QString* nombre)
{
    return importar(tr, [&](ArchivoDeEmpresa::Receptor& r, QString* e) { return LecturaEnOtroHilo::leer(path, r, e); }, error, nombre);
}

std::optional<qint64> CopiaDeEmpresa::vaciar(rt::Transaction& tr, QString* error)
{
    const auto empresas = contar(tr, QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, error);
    if (!empresas || !borrar(tr, std::nullopt, error))
        return std::nullopt;
    return *empresas;
}

std::optional<qint64> CopiaDeEmpresa::eliminar(rt::Transaction& tr, const QString& empresa, QString* error)
{
    const auto existe = contar(tr, QStringLiteral("SELECT COUNT(*) FROM empresas WHERE id_empresa = ?"), {empresa}, error);
    if (!existe)
        return std::nullopt;
    if (*existe == 0) {
        falla(error, QStringLiteral("No existe la empresa con la llave «%1».").arg(empresa));
        return std::nullopt;
    }
    return borrar(tr, empresa, error);
}

} // namespace qz
