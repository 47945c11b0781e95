#include "schema/GeneradorDeLibros.h"

#include "core/Clock.h"
#include "core/Decimal.h"
#include "db/Transaction.h"
#include "schema/qz_estadisticas_de_indices.h"

#include <QHash>
#include <QLocale>

#include <random>
#include <vector>

namespace qz {

namespace {

using rt::Decimal;

struct CuentaModelo {
    const char* cuenta;
    const char* nombre;
};

// A Guatemalan chart of accounts under the mask #.#.##.##.### (five levels). The type of an
// account follows its first digit; an account with accounts below it only adds them up.
const CuentaModelo k_nomenclatura[] = {
    {"1", "ACTIVO"},
    {"1.1", "Activo corriente"},
    {"1.1.01", "Efectivo y equivalentes de efectivo"},
    {"1.1.01.01", "Caja"},
    {"1.1.01.01.001", "Caja general"},
    {"1.1.01.01.002", "Caja chica"},
    {"1.1.01.02", "Bancos"},
    {"1.1.01.02.001", "Banco Industrial, cuenta monetaria"},
    {"1.1.01.02.002", "Banrural, cuenta en dólares"},
    {"1.1.02", "Cuentas por cobrar"},
    {"1.1.02.01", "Clientes"},
    {"1.1.02.01.001", "Clientes locales"},
    {"1.1.02.01.002", "Clientes del exterior"},
    {"1.1.02.02", "Otras cuentas por cobrar"},
    {"1.1.02.02.001", "Anticipos a empleados"},
    {"1.1.03", "Inventarios"},
    {"1.1.03.01", "Mercaderías"},
    {"1.1.03.01.001", "Inventario de mercaderías"},
    {"1.1.04", "Impuestos por cobrar"},
    {"1.1.04.01", "Impuesto al Valor Agregado"},
    {"1.1.04.01.001", "IVA por cobrar (crédito fiscal)"},
    {"1.1.04.02", "Impuesto Sobre la Renta"},
    {"1.1.04.02.001", "ISR retenido por clientes"},
    {"1.2", "Activo no corriente"},
    {"1.2.01", "Propiedad, planta y equipo"},
    {"1.2.01.01", "Mobiliario y equipo"},
    {"1.2.01.01.001", "Mobiliario y equipo de oficina"},
    {"1.2.01.01.002", "Equipo de computación"},
    {"1.2.01.01.003", "Vehículos"},
    {"1.2.02", "Depreciaciones acumuladas"},
    {"1.2.02.01", "Depreciación acumulada"},
    {"1.2.02.01.001", "Depreciación acumulada de mobiliario y equipo"},
    {"1.2.02.01.002", "Depreciación acumulada de equipo de computación"},
    {"1.2.02.01.003", "Depreciación acumulada de vehículos"},
    {"2", "PASIVO"},
    {"2.1", "Pasivo corriente"},
    {"2.1.01", "Proveedores"},
    {"2.1.01.01", "Proveedores locales"},
    {"2.1.01.01.001", "Proveedores locales"},
    {"2.1.02", "Impuestos por pagar"},
    {"2.1.02.01", "Impuesto al Valor Agregado"},
    {"2.1.02.01.001", "IVA por pagar (débito fiscal)"},
    {"2.1.02.02", "Impuesto Sobre la Renta"},
    {"2.1.02.02.001", "ISR por pagar"},
    {"2.1.02.02.002", "Retenciones de ISR por pagar"},
    {"2.1.03", "Obligaciones laborales"},
    {"2.1.03.01", "Cuotas IGSS"},
    {"2.1.03.01.001", "Cuotas IGSS por pagar"},
    {"2.1.03.02", "Provisiones laborales"},
    {"2.1.03.02.001", "Provisión para indemnizaciones"},
    {"2.1.03.02.002", "Provisión para aguinaldo"},
    {"2.1.03.02.003", "Provisión para bono 14"},
    {"2.2", "Pasivo no corriente"},
    {"2.2.01", "Préstamos bancarios"},
    {"2.2.01.01", "Préstamos a largo plazo"},
    {"2.2.01.01.001", "Préstamo Banco Industrial"},
    {"3", "CAPITAL"},
    {"3.1", "Capital contable"},
    {"3.1.01", "Capital social"},
    {"3.1.01.01", "Capital autorizado, suscrito y pagado"},
    {"3.1.01.01.001", "Capital pagado"},
    {"3.1.02", "Reservas"},
    {"3.1.02.01", "Reserva legal"},
    {"3.1.02.01.001", "Reserva legal"},
    {"3.1.03", "Resultados"},
    {"3.1.03.01", "Resultados acumulados"},
    {"3.1.03.01.001", "Utilidades acumuladas"},
    {"3.1.03.01.002", "Utilidad del ejercicio"},
    {"4", "INGRESOS"},
    {"4.1", "Ingresos de operación"},
    {"4.1.01", "Ventas"},
    {"4.1.01.01", "Ventas locales"},
    {"4.1.01.01.001", "Ventas de mercaderías"},
    {"4.1.01.01.002", "Prestación de servicios"},
    {"4.1.01.02", "Exportaciones"},
    {"4.1.01.02.001", "Ventas al exterior"},
    {"4.2", "Otros ingresos"},
    {"4.2.01", "Ingresos financieros"},
    {"4.2.01.01", "Intereses"},
    {"4.2.01.01.001", "Intereses bancarios ganados"},
    {"5", "COSTOS"},
    {"5.1", "Costo de ventas"},
    {"5.1.01", "Costo de mercaderías"},
    {"5.1.01.01", "Costo de ventas"},
    {"5.1.01.01.001", "Costo de mercaderías vendidas"},
    {"6", "GASTOS"},
    {"6.1", "Gastos de operación"},
    {"6.1.01", "Gastos de personal"},
    {"6.1.01.01", "Sueldos y prestaciones"},
    {"6.1.01.01.001", "Sueldos"},
    {"6.1.01.01.002", "Bonificación incentivo"},
    {"6.1.01.01.003", "Cuota patronal IGSS"},
    {"6.1.02", "Gastos generales"},
    {"6.1.02.01", "Servicios"},
    {"6.1.02.01.001", "Alquileres"},
    {"6.1.02.01.002", "Energía eléctrica"},
    {"6.1.02.01.003", "Teléfono e internet"},
    {"6.1.02.01.004", "Combustibles y lubricantes"},
    {"6.1.02.01.005", "Papelería y útiles"},
    {"6.1.02.02", "Depreciaciones"},
    {"6.1.02.02.001", "Gasto por depreciación"},
    {"6.2", "Gastos financieros"},
    {"6.2.01", "Intereses y comisiones"},
    {"6.2.01.01", "Cargos bancarios"},
    {"6.2.01.01.001", "Intereses bancarios pagados"},
    {"6.2.01.01.002", "Comisiones bancarias"},
};

// The account type of each subtree of the chart; an account takes the type of the longest
// number here that starts its own.
const struct {
    const char* raiz;
    const char* tipo;
} k_tipos_por_subarbol[] = {
    {"1", "0015"},      {"1.2", "0014"},           {"1.1.01", "0004"},        {"1.1.02", "0002"},
    {"1.1.03", "0012"}, {"1.2.01", "0010"},        {"1.2.02", "0003"},        {"2", "0016"},
    {"2.1.01", "0001"}, {"2.2", "0013"},           {"3", "0018"},             {"3.1.03", "0007"},
    {"3.1.03.01.001", "0008"}, {"3.1.03.01.002", "0006"}, {"4", "0011"},      {"5", "0005"},
    {"6", "0009"},
};

QString tipo_de_cuenta(const QString& numero)
{
    QString tipo;
    qsizetype largo = 0;
    for (const auto& s : k_tipos_por_subarbol) {
        const QString raiz = QString::fromLatin1(s.raiz);
        if ((numero == raiz || numero.startsWith(raiz + u'.')) && raiz.size() > largo) {
            tipo = QString::fromLatin1(s.tipo);
            largo = raiz.size();
        }
    }
    return tipo;
}

const char* const k_meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                               "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

struct Tercero {
    const char* nit;
    const char* nombre;
};
const Tercero k_clientes[] = {
    {"4521369-7", "Distribuidora El Quetzal, S.A."}, {"7788990-2", "Ferretería La Antigua"},
    {"3216549-K", "Supermercados del Altiplano, S.A."}, {"CF", "Consumidor final"},
    {"9517534-1", "Hotel Lago de Atitlán, S.A."},
};
const Tercero k_proveedores[] = {
    {"1597532-6", "Importadora Centroamericana, S.A."}, {"8523697-4", "Empresa Eléctrica de Guatemala, S.A."},
    {"2589631-8", "Telecomunicaciones de Guatemala, S.A."}, {"7531598-0", "Librería y Papelería Progreso"},
    {"6549873-3", "Inmobiliaria Reforma, S.A."},
};
const Tercero k_gasolinera = {"3698521-5", "Estación de Servicio La Ceiba"};
const Tercero k_cliente_exterior = {"EXT", "Central American Imports, Inc."};

class Generador {
public:
    Generador(rt::Transaction& tr, const GeneradorDeLibros::Opciones& o) : tr_(tr), o_(o), rng_(o.semilla) {}

    bool run(GeneradorDeLibros::Resultado* r);
    QString error;

private:
    bool exec(const char* sql, const rt::Args& args)
    {
        if (tr_.execute(QString::fromLatin1(sql), args) == 0)
            return true;
        error = tr_.sql_err_text();
        return false;
    }
    QString llave();
    std::int64_t entre(std::int64_t a, std::int64_t b) { return std::uniform_int_distribution<std::int64_t>(a, b)(rng_); }
    Decimal monto(std::int64_t desde_q, std::int64_t hasta_q) { return Decimal::from_scaled(entre(desde_q * 100, hasta_q * 100), 2); }
    QString cuenta(const char* numero) const { return cuentas_.value(QString::fromLatin1(numero)); }

    bool empresa();
    bool nomenclatura();
    bool catalogos();
    bool ano_fiscal(int ano, bool abierto);
    bool mes(int ano, int mes, std::int64_t lineas);
    bool conciliaciones(int ano);
    bool formularios(const QString& periodo, const QDate& fin, int mes);

    struct Linea {
        const char* cuenta;
        Decimal debe;
        Decimal haber;
    };
    struct Documento {
        const char* tipo;
        const Tercero* tercero = nullptr;
        QString descripcion;
        QString serie;
        QString numero;
        int forma_del_iva = 0;
        Decimal valor, bienes, servicios, importaciones, exportaciones, combustibles, otros_impuestos, iva;
        Decimal galoness;
        Decimal idps;
        QString importacion_o_exportacion;
        bool con_cuenta_bancaria = false;
        std::vector<Linea> lineas;
    };
    bool documento(const QString& periodo, const QDate& fecha, Documento& d);

    Documento venta();
    Documento exportacion();
    Documento compra();
    Documento combustible();
    Documento cobro();
    Documento pago();
    Documento planilla();
    Documento depreciacion();

    rt::Transaction& tr_;
    const GeneradorDeLibros::Opciones& o_;
    std::mt19937 rng_;
    std::int64_t siguiente_llave_ = 0;
    std::int64_t fin_de_bloque_ = 0;

    QString empresa_;
    QHash<QString, QString> cuentas_; // account number → key
    QHash<QString, QString> tipos_;   // document type short name → key
    QString sucursales_[2];
    QString cuenta_bancaria_;
    QString origen_;
    int secuencia_ = 0;     // documents in the period being written
    int factura_ = 1000;    // sales invoice numbers
    std::int64_t documentos_ = 0;
    std::int64_t lineas_ = 0;
    QString periodo_actual_;
    QString ultimo_documento_;
    QHash<int, QString> periodos_; // year * 100 + month → period key
};

QString Generador::llave()
{
    if (siguiente_llave_ >= fin_de_bloque_) {
        // Keys come from the sequence the program's own key function uses, a block at a time.
        constexpr std::int64_t bloque = 10000;
        std::int64_t ultimo = 0;
        if (tr_.select_into(QStringLiteral("SELECT GEN_ID(sq_llaves, 10000) FROM rdb$database"), {}, {ultimo}) != 0) {
            error = tr_.sql_err_text();
            return {};
        }
        siguiente_llave_ = ultimo - bloque + 1;
        fin_de_bloque_ = ultimo + 1;
    }
    return QString::number(siguiente_llave_++);
}

bool Generador::empresa()
{
    empresa_ = llave();
    return !empresa_.isEmpty()
        && exec("INSERT INTO empresas (id_empresa, nombre, nombre_corto, nit, direccion, representante_legal, "
                "mascara_cuenta, idf_moneda) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {empresa_, o_.nombre, o_.nombre_corto, o_.nit, QStringLiteral("6a. Avenida 12-34, zona 10, Guatemala"),
                 QStringLiteral("María José Pérez López"), QStringLiteral("#.#.##.##.###"), QStringLiteral("GTQ")})
        && exec("INSERT INTO monedas (idf_empresa, id_moneda, descripcion, simbolo) VALUES (?, ?, ?, ?)",
                {empresa_, QStringLiteral("GTQ"), QStringLiteral("Quetzal"), QStringLiteral("Q")})
        && exec("INSERT INTO monedas (idf_empresa, id_moneda, descripcion, simbolo) VALUES (?, ?, ?, ?)",
                {empresa_, QStringLiteral("USD"), QStringLiteral("Dólar de los Estados Unidos"), QStringLiteral("US$")});
}

bool Generador::nomenclatura()
{
    for (const CuentaModelo& m : k_nomenclatura) {
        const QString numero = QString::fromLatin1(m.cuenta);
        const QStringList partes = numero.split(u'.');
        const QString padre = partes.size() > 1 ? cuentas_.value(numero.left(numero.lastIndexOf(u'.'))) : QString();
        // Totalling accounts are those with accounts below them: every level but the last.
        const bool totalizadora = partes.size() < 5;
        const QString id = llave();
        if (id.isEmpty())
            return false;
        cuentas_.insert(numero, id);
        if (!exec("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                  "idf_cuenta_padre, idf_tipo_de_cuenta, totalizadora) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, empresa_, numero, QString::fromUtf8(m.nombre), int(partes.size()),
                   padre.isEmpty() ? rt::Value() : rt::Value(padre),
                   tipo_de_cuenta(numero), QString::fromLatin1(totalizadora ? "S" : "N")}))
            return false;
    }
    return true;
}

bool Generador::catalogos()
{
    const char* const sucursales[2][3] = {{"01", "Central", "6a. Avenida 12-34, zona 10, Guatemala"},
                                         {"02", "Quetzaltenango", "14 Avenida 5-20, zona 1, Quetzaltenango"}};
    for (int i = 0; i < 2; ++i) {
        sucursales_[i] = llave();
        if (!exec("INSERT INTO sucursales (id_sucursal, idf_empresa, sucursal, nombre, direccion, establecimiento_sat) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {sucursales_[i], empresa_, QString::fromLatin1(sucursales[i][0]), QString::fromLatin1(sucursales[i][1]),
                   QString::fromLatin1(sucursales[i][2]), QString::number(i + 1)}))
            return false;
    }
    cuenta_bancaria_ = llave();
    if (!exec("INSERT INTO cuentas_bancarias (id_cuentabancaria, idf_empresa, cuentabancaria, banco, nombre, idf_moneda, "
              "idf_cuenta_contable) VALUES (?, ?, ?, ?, ?, ?, ?)",
              {cuenta_bancaria_, empresa_, QStringLiteral("012-345678-9"), QStringLiteral("Banco Industrial, S.A."),
               QStringLiteral("Cuenta monetaria principal"), QStringLiteral("GTQ"), cuenta("1.1.01.02.001")}))
        return false;
    const char* const origenes[][3] = {{"CONTA", "Contabilidad", "S"}, {"BANCOS", "Bancos", "S"}, {"IMPORT", "Importación de datos", "N"}};
    for (const auto& o : origenes) {
        const QString id = llave();
        if (origen_.isEmpty())
            origen_ = id;
        if (!exec("INSERT INTO origenes_de_documentos (id_origen_de_documento, idf_empresa, nombre_corto, nombre, sistema) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {id, empresa_, QString::fromLatin1(o[0]), QString::fromUtf8(o[1]), QString::fromLatin1(o[2])}))
            return false;
    }
    if (!exec("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES (?, ?, ?, ?)",
              {llave(), empresa_, QStringLiteral("Cierre mensual"),
               QStringLiteral("Conciliar los bancos y revisar el libro de ventas antes del día 10 de cada mes.")}))
        return false;
    // short name, name, VAT book, with the bank account
    const char* const tipos[][4] = {{"VENTA", "Factura de venta", "V", "N"},   {"EXPORT", "Factura de exportación", "V", "N"},
                                    {"COMPRA", "Factura de compra", "C", "N"}, {"CHEQUE", "Cheque", "N", "S"},
                                    {"DEPOSITO", "Depósito", "N", "S"},        {"PARTIDA", "Partida de diario", "N", "N"}};
    for (const auto& t : tipos) {
        const QString id = llave();
        tipos_.insert(QString::fromLatin1(t[0]), id);
        const bool banco = t[3][0] == 'S';
        if (!exec("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, libro, "
                  "idf_sucursal, idf_cuentabancaria, idf_origen_de_documento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, empresa_, QString::fromLatin1(t[0]), QString::fromUtf8(t[1]), QString::fromLatin1(t[2]), sucursales_[0],
                   banco ? rt::Value(cuenta_bancaria_) : rt::Value(), origen_}))
            return false;
    }
    const QString formularios = llave();
    tipos_.insert(QStringLiteral("FORMS"), formularios);
    return exec("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, libro, "
                "idf_sucursal, idf_origen_de_documento, formularios) VALUES (?, ?, 'FORMS', ?, 'N', ?, ?, 'S')",
                {formularios, empresa_, QStringLiteral("Formularios de impuestos"), sucursales_[0], origen_});
}

bool Generador::ano_fiscal(int ano, bool abierto)
{
    const QString id = llave();
    if (!exec("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, nombre_corto) "
              "VALUES (?, ?, ?, ?, ?, ?)",
              {id, empresa_, std::int16_t(ano), QString::number(ano), QStringLiteral("Año fiscal %1").arg(ano),
               QString::number(ano)}))
        return false;
    for (int c = 1; c <= 13; ++c) {
        const QString periodo = llave();
        const bool cierre = c == 13;
        const QString corto = cierre ? QStringLiteral("Cierre") : QString::fromLatin1(k_meses[c - 1]);
        const QDate fecha = cierre ? QDate(ano, 12, 31) : QDate(ano, c, 1);
        if (!exec("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                  "secuencia, nombre_corto, nombre, mes, periodo_abierto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {periodo, id, empresa_, std::int16_t(c), ano * 100 + c, corto,
                   corto + QStringLiteral(" de ") + QString::number(ano), fecha,
                   QString::fromLatin1(abierto && !cierre ? "S" : "N")}))
            return false;
        periodos_.insert(ano * 100 + c, periodo);
    }
    return true;
}

Generador::Documento Generador::venta()
{
    Documento d;
    d.tipo = "VENTA";
    d.tercero = &k_clientes[entre(0, std::size(k_clientes) - 1)];
    const Decimal base = monto(100, 20000);
    const Decimal iva = (base * Decimal::from_scaled(12, 2)).round(2);
    const Decimal total = base + iva;
    const bool servicio = entre(1, 10) <= 3;
    d.serie = QStringLiteral("A");
    d.numero = QString::number(++factura_);
    d.descripcion = QStringLiteral("Venta según factura serie A número %1").arg(d.numero);
    d.forma_del_iva = 2;
    d.valor = total;
    (servicio ? d.servicios : d.bienes) = total;
    d.iva = iva;
    d.lineas = {{"1.1.02.01.001", total, 0}, {servicio ? "4.1.01.01.002" : "4.1.01.01.001", 0, base}, {"2.1.02.01.001", 0, iva}};
    return d;
}

Generador::Documento Generador::exportacion()
{
    Documento d;
    d.tipo = "EXPORT";
    d.tercero = &k_cliente_exterior;
    const Decimal total = monto(5000, 60000);
    d.serie = QStringLiteral("EXP");
    d.numero = QString::number(++factura_);
    d.descripcion = QStringLiteral("Exportación según factura serie EXP número %1").arg(d.numero);
    d.forma_del_iva = -1;
    d.valor = total;
    d.exportaciones = total;
    d.importacion_o_exportacion = QStringLiteral("E");
    d.lineas = {{"1.1.02.01.002", total, 0}, {"4.1.01.02.001", 0, total}};
    return d;
}

Generador::Documento Generador::compra()
{
    static const char* const gastos[] = {"6.1.02.01.001", "6.1.02.01.002", "6.1.02.01.003", "6.1.02.01.005"};
    Documento d;
    d.tipo = "COMPRA";
    const std::int64_t cual = entre(0, std::size(k_proveedores) - 1);
    d.tercero = &k_proveedores[cual];
    const bool mercaderia = cual == 0;
    const Decimal base = mercaderia ? monto(1000, 30000) : monto(50, 5000);
    const Decimal iva = (base * Decimal::from_scaled(12, 2)).round(2);
    const Decimal total = base + iva;
    d.serie = QStringLiteral("F%1").arg(entre(1, 9));
    d.numero = QString::number(entre(10000, 99999));
    d.descripcion = QStringLiteral("Compra según factura %1-%2").arg(d.serie, d.numero);
    d.forma_del_iva = 1;
    d.valor = total;
    (mercaderia ? d.bienes : d.servicios) = total;
    d.iva = iva;
    d.importacion_o_exportacion = QStringLiteral("P");
    d.lineas = {{mercaderia ? "1.1.03.01.001" : gastos[entre(0, std::size(gastos) - 1)], base, 0},
                {"1.1.04.01.001", iva, 0},
                {"2.1.01.01.001", 0, total}};
    return d;
}

Generador::Documento Generador::combustible()
{
    Documento d;
    d.tipo = "COMPRA";
    d.tercero = &k_gasolinera;
    // Gasoline: IDP of Q 4.70 a gallon, outside the VAT base.
    const Decimal galones = Decimal::from_scaled(entre(5000, 60000), 3);
    const Decimal idp_galon = Decimal::from_scaled(470, 2);
    const Decimal idp = (galones * idp_galon).round(2);
    const Decimal base = (galones * Decimal::from_scaled(2350, 2)).round(2);
    const Decimal iva = (base * Decimal::from_scaled(12, 2)).round(2);
    const Decimal total = base + iva + idp;
    d.serie = QStringLiteral("G");
    d.numero = QString::number(entre(100000, 999999));
    d.descripcion = QStringLiteral("Combustible según factura G-%1").arg(d.numero);
    d.forma_del_iva = 1;
    d.valor = total;
    d.combustibles = base + iva;
    d.otros_impuestos = idp;
    d.iva = iva;
    d.galoness = galones;
    d.idps = idp_galon;
    d.importacion_o_exportacion = QStringLiteral("P");
    d.con_cuenta_bancaria = true;
    d.lineas = {{"6.1.02.01.004", base + idp, 0}, {"1.1.04.01.001", iva, 0}, {"1.1.01.02.001", 0, total}};
    return d;
}

Generador::Documento Generador::cobro()
{
    Documento d;
    d.tipo = "DEPOSITO";
    d.tercero = &k_clientes[entre(0, std::size(k_clientes) - 1)];
    const Decimal total = monto(500, 25000);
    d.numero = QString::number(entre(1000000, 9999999));
    d.descripcion = QStringLiteral("Depósito por cobro a clientes, boleta %1").arg(d.numero);
    d.con_cuenta_bancaria = true;
    d.valor = total;
    d.lineas = {{"1.1.01.02.001", total, 0}, {"1.1.02.01.001", 0, total}};
    return d;
}

Generador::Documento Generador::pago()
{
    Documento d;
    d.tipo = "CHEQUE";
    d.tercero = &k_proveedores[entre(0, std::size(k_proveedores) - 1)];
    const Decimal total = monto(300, 20000);
    const Decimal comision = Decimal::from_scaled(entre(0, 1) ? 1500 : 0, 2);
    d.numero = QString::number(entre(1000, 99999));
    d.descripcion = QStringLiteral("Pago a proveedor con cheque número %1").arg(d.numero);
    d.con_cuenta_bancaria = true;
    d.valor = total + comision;
    d.lineas = {{"2.1.01.01.001", total, 0}};
    if (!comision.is_zero())
        d.lineas.push_back({"6.2.01.01.002", comision, 0});
    d.lineas.push_back({"1.1.01.02.001", 0, total + comision});
    return d;
}

Generador::Documento Generador::planilla()
{
    Documento d;
    d.tipo = "CHEQUE";
    const std::int64_t empleados = entre(8, 15);
    const Decimal sueldos = monto(4000 * empleados, 6000 * empleados);
    const Decimal bonificacion = Decimal(250) * Decimal(std::int32_t(empleados));
    const Decimal patronal = (sueldos * Decimal::from_scaled(1267, 4)).round(2);
    const Decimal laboral = (sueldos * Decimal::from_scaled(483, 4)).round(2);
    d.numero = QString::number(entre(1000, 99999));
    d.descripcion = QStringLiteral("Planilla de sueldos, %1 empleados").arg(empleados);
    d.con_cuenta_bancaria = true;
    d.valor = sueldos + bonificacion - laboral;
    d.lineas = {{"6.1.01.01.001", sueldos, 0},
                {"6.1.01.01.002", bonificacion, 0},
                {"6.1.01.01.003", patronal, 0},
                {"2.1.03.01.001", 0, patronal + laboral},
                {"1.1.01.02.001", 0, sueldos + bonificacion - laboral}};
    return d;
}

Generador::Documento Generador::depreciacion()
{
    Documento d;
    d.tipo = "PARTIDA";
    d.descripcion = QStringLiteral("Depreciación del mes");
    const Decimal mobiliario = Decimal::from_scaled(83333, 2);
    const Decimal computo = Decimal::from_scaled(125000, 2);
    const Decimal vehiculos = Decimal::from_scaled(166667, 2);
    d.lineas = {{"6.1.02.02.001", mobiliario + computo + vehiculos, 0},
                {"1.2.02.01.001", 0, mobiliario},
                {"1.2.02.01.002", 0, computo},
                {"1.2.02.01.003", 0, vehiculos}};
    return d;
}

bool Generador::documento(const QString& periodo, const QDate& fecha, Documento& d)
{
    const QString id = llave();
    if (id.isEmpty())
        return false;
    ++secuencia_;
    const rt::Value nulo;
    const QString sucursal = sucursales_[entre(0, 1)];
    if (!exec("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
              "secuencia_mes_fiscal, idf_tipo_de_documento, idf_sucursal, idf_origen_de_documento, idf_cuentabancaria, "
              "fecha, serie, numero, descripcion, nit, nombre, idf_moneda, forma_del_iva, valor, bienes, servicios, "
              "importaciones, exportaciones, combustibles, otros_impuestos, iva, galoness, idps, "
              "importacion_o_exportacion, usuario) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {id, empresa_, periodo, secuencia_, tipos_.value(QString::fromLatin1(d.tipo)), sucursal, origen_,
               d.con_cuenta_bancaria ? rt::Value(cuenta_bancaria_) : nulo, fecha,
               d.serie.isEmpty() ? nulo : rt::Value(d.serie), d.numero.isEmpty() ? nulo : rt::Value(d.numero),
               d.descripcion, d.tercero ? rt::Value(QString::fromLatin1(d.tercero->nit)) : nulo,
               d.tercero ? rt::Value(QString::fromUtf8(d.tercero->nombre)) : nulo, QStringLiteral("GTQ"),
               std::int16_t(d.forma_del_iva), d.valor, d.bienes, d.servicios, d.importaciones, d.exportaciones,
               d.combustibles, d.otros_impuestos, d.iva, d.galoness, d.idps,
               d.importacion_o_exportacion.isEmpty() ? nulo : rt::Value(d.importacion_o_exportacion),
               QStringLiteral("admin")}))
        return false;
    int linea = 0;
    for (const Linea& l : d.lineas) {
        const QString id_linea = llave();
        if (id_linea.isEmpty())
            return false;
        if (!exec("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                  "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {id_linea, id, empresa_, ++linea, cuenta(l.cuenta), l.debe.rescaled(2), l.haber.rescaled(2)}))
            return false;
    }
    ++documentos_;
    lineas_ += linea;
    ultimo_documento_ = id;
    return true;
}

bool Generador::mes(int ano, int m, std::int64_t lineas)
{
    const QString periodo = periodos_.value(ano * 100 + m);
    const QDate primero(ano, m, 1);
    secuencia_ = 0;
    const std::int64_t al_empezar = lineas_;
    auto fecha = [&]() { return primero.addDays(entre(0, primero.daysInMonth() - 1)); };
    // Each month: its payroll and its depreciation, then trade documents until the month has
    // its share of lines.
    Documento fijo = planilla();
    if (!documento(periodo, primero.addDays(primero.daysInMonth() - 1), fijo))
        return false;
    fijo = depreciacion();
    if (!documento(periodo, primero.addDays(primero.daysInMonth() - 1), fijo))
        return false;
    while (lineas_ - al_empezar < lineas) {
        const std::int64_t r = entre(1, 100);
        Documento d = r <= 35 ? venta() : r <= 40 ? exportacion() : r <= 65 ? compra() : r <= 75 ? combustible() : r <= 88 ? cobro() : pago();
        if (!documento(periodo, fecha(), d))
            return false;
    }
    if (!formularios(periodo, primero.addDays(primero.daysInMonth() - 1), m))
        return false;
    return exec("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?", {secuencia_, periodo});
}

// The twelve reconciliation periods of the last year; the bank documents of its first quarter
// are reconciled, but for those of each month's last days, still outstanding.
bool Generador::conciliaciones(int ano)
{
    for (int m = 1; m <= 12; ++m) {
        const QString id = llave();
        const QDate inicio(ano, m, 1);
        if (id.isEmpty()
            || !exec("INSERT INTO periodos_conciliacion (id_periodo_conciliacion, idf_empresa, numero, mes_nombre, "
                     "fecha_inicio, fecha_final) VALUES (?, ?, ?, ?, ?, ?)",
                     {id, empresa_, ano * 100 + m, QString::fromLatin1(k_meses[m - 1]) + u' ' + QString::number(ano), inicio,
                      inicio.addMonths(1).addDays(-1)}))
            return false;
        if (m <= 3
            && !exec("UPDATE documentos_contables SET idf_periodo_conciliacion = ? WHERE idf_empresa = ? "
                     "AND idf_cuentabancaria = ? AND fecha BETWEEN ? AND ?",
                     {id, empresa_, cuenta_bancaria_, inicio, QDate(ano, m, 25)}))
            return false;
    }
    return true;
}

// The month's tax forms document: the withholdings paid to the tax authority, with the VAT and
// ISR forms of the month filled in. Its amount follows the month, so the other documents keep
// the numbers the seed gives them.
bool Generador::formularios(const QString& periodo, const QDate& fin, int m)
{
    const Decimal monto = Decimal::from_scaled(100000 + 12500 * m, 2);
    Documento d;
    d.tipo = "FORMS";
    d.descripcion = QStringLiteral("Formularios de impuestos del mes");
    d.lineas = {{"2.1.02.02.002", monto, 0}, {"1.1.01.02.001", 0, monto}};
    if (!documento(periodo, fin, d))
        return false;
    const QDate presentado = fin.addDays(10);
    return exec("UPDATE documentos_contables SET version_cxx = '1', form_iva_fecha = ?, form_iva_numero = ?, "
                "form_iva_valor = ?, form_iva_descr = ?, form_isr1_fecha = ?, "
                "form_isr1_numero = ?, form_isr1_valor = ?, form_isr1_descr = 'Retenciones de ISR' "
                "WHERE id_documento_contable = ?",
                {presentado, QStringLiteral("2%1%2").arg(fin.year()).arg(m, 2, 10, QLatin1Char('0')),
                 Decimal::from_scaled(250000 + 10000 * m, 2), QStringLiteral("Declaración mensual del IVA"), presentado,
                 QStringLiteral("4%1%2").arg(fin.year()).arg(m, 2, 10, QLatin1Char('0')), monto, ultimo_documento_});
}

bool Generador::run(GeneradorDeLibros::Resultado* r)
{
    const int anos = std::max(1, o_.anos);
    const int primero = o_.ano_inicial > 0 ? o_.ano_inicial : rt::Clock::today().year() - (anos - 1);
    if (!empresa() || !nomenclatura() || !catalogos())
        return false;
    if (!exec("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) SELECT CAST(? AS VARCHAR(40)), id_usuario, '9' FROM usuarios",
              {empresa_}))
        return false;
    for (int a = 0; a < anos; ++a) {
        if (!ano_fiscal(primero + a, a == anos - 1))
            return false;
    }
    const std::int64_t meses = std::int64_t(anos) * 12;
    for (std::int64_t i = 0; i < meses; ++i) {
        // Spread the lines evenly; the remainder goes to the first months.
        const std::int64_t parte = o_.lineas / meses + (i < o_.lineas % meses ? 1 : 0);
        if (!mes(primero + int(i / 12), int(i % 12) + 1, parte))
            return false;
    }
    if (!conciliaciones(primero + anos - 1))
        return false;
    if (r) {
        r->id_empresa = empresa_;
        r->documentos = documentos_;
        r->lineas = lineas_;
    }
    return true;
}

} // namespace

bool GeneradorDeLibros::generar(rt::Transaction& tr, const Opciones& opciones, QString* error, Resultado* resultado)
{
    Generador g(tr, opciones);
    // Fresh books change every index's figures; they take effect at the caller's COMMIT.
    if (g.run(resultado) && qz_estadisticas_de_indices(tr, &g.error))
        return true;
    if (error)
        *error = g.error.isEmpty() ? QStringLiteral("No se pudo generar la empresa") : g.error;
    return false;
}

} // namespace qz
