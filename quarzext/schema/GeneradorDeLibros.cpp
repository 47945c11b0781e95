/*
 * Writes a complete made-up company into the database: chart of accounts, catalogues, fiscal
 * periods and double-entry documents, drawn from a seeded random generator. generar builds a
 * Generador, whose run creates the master rows first and then the months in date order, because
 * documents depend on the balances and open charges that earlier ones left in memory. Documents
 * pass through escribir, which stores header and lines and keeps those balances, queues and
 * counters in step. Closed years also get a closing entry and stored balances. A failed write
 * makes the steps return false up to generar, with the database's message in error.
 */
#include "schema/GeneradorDeLibros.h"

#include "core/Clock.h"
#include "core/Decimal.h"
#include "db/Transaction.h"
#include "schema/qz_estadisticas_de_indices.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qz {

namespace {

using rt::Decimal;

// One row of the chart. The dots of the number carry the structure: their count gives the level,
// and what stands before the last one is the parent. Both fields point to literals, so views on
// them stay valid for the whole program.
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
    {"1.1.01.03", "Traslados entre cuentas"},
    {"1.1.01.03.001", "Traslados entre cuentas bancarias"},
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
    {"2.1.02.01.001", "IVA débito fiscal"},
    {"2.1.02.01.002", "IVA por pagar"},
    {"2.1.02.01.003", "Retenciones de IVA por pagar"},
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
    {"4.2.01.01", "Intereses y diferencias de cambio"},
    {"4.2.01.01.001", "Intereses bancarios ganados"},
    {"4.2.01.01.002", "Diferencial cambiario a favor"},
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
    {"6.1.02.01.006", "Limpieza y mantenimiento"},
    {"6.1.02.01.007", "Honorarios profesionales"},
    {"6.1.02.02", "Depreciaciones"},
    {"6.1.02.02.001", "Gasto por depreciación"},
    {"6.2", "Gastos financieros"},
    {"6.2.01", "Intereses y comisiones"},
    {"6.2.01.01", "Cargos bancarios"},
    {"6.2.01.01.001", "Intereses bancarios pagados"},
    {"6.2.01.01.002", "Comisiones bancarias"},
    {"6.2.01.01.003", "Diferencial cambiario en contra"},
};

// The account type of each subtree of the chart; an account takes the type of the longest
// number here that starts its own.
const struct {
    const char* raiz;
    const char* tipo;
} k_tipos_por_subarbol[] = {
    {"1", "0015"},      {"1.2", "0014"},           {"1.1.01", "0004"},        {"1.1.02", "0002"},
    {"1.1.02.02", "0015"}, {"1.1.03", "0012"},     {"1.2.01", "0010"},        {"1.2.02", "0003"},
    {"2", "0016"},      {"2.1.01", "0001"},        {"2.2", "0013"},           {"3", "0018"},
    {"3.1.03", "0007"}, {"3.1.03.01.001", "0008"}, {"3.1.03.01.002", "0006"}, {"4", "0011"},
    {"5", "0005"},      {"6", "0009"},
};

QString tipo_de_cuenta(const QString& numero)
{
    QString tipo;
    qsizetype largo = 0;
    for (const auto& s : k_tipos_por_subarbol) {
        const QString raiz = QString::fromUtf8(s.raiz);
        if ((numero == raiz || numero.startsWith(raiz + u'.')) && raiz.size() > largo) {
            tipo = QString::fromUtf8(s.tipo);
            largo = raiz.size();
        }
    }
    return tipo;
}

// The tax authority's single chart (PUC) for the main accounts; the others inherit theirs.
const struct {
    // Must be a number of k_nomenclatura, since nomenclatura finds the account to map by it. The
    // type of the PUC row is worked out from this same number, so the two accounts have the same
    // type.
    const char* cuenta;
    const char* puc;
    const char* nombre;
} k_puc[] = {
    {"1", "100000", "Activo"},
    {"1.1.01", "110100", "Efectivo y equivalentes de efectivo"},
    {"1.1.02", "110200", "Cuentas por cobrar"},
    {"1.1.03", "110300", "Inventarios"},
    {"1.1.04", "110400", "Impuestos por cobrar"},
    {"1.2.01", "120100", "Propiedad, planta y equipo"},
    {"1.2.02", "120200", "Depreciación acumulada"},
    {"2", "200000", "Pasivo"},
    {"2.1.01", "210100", "Proveedores"},
    {"2.1.02", "210200", "Impuestos por pagar"},
    {"2.1.03", "210300", "Obligaciones laborales"},
    {"2.2", "220100", "Préstamos bancarios a largo plazo"},
    {"3", "300000", "Patrimonio"},
    {"3.1.01", "310100", "Capital social"},
    {"3.1.02", "310200", "Reservas"},
    {"3.1.03", "310300", "Resultados acumulados y del ejercicio"},
    {"4", "400000", "Ingresos"},
    {"4.2", "420000", "Otros ingresos"},
    {"5", "500000", "Costo de ventas"},
    {"6", "600000", "Gastos de operación"},
    {"6.2", "620000", "Gastos financieros"},
};

// Indexed by month less one. The closing period, 13, has no entry here: ano_fiscal names it apart.
const char* const k_meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                               "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// The accounts the documents name.
namespace c {
// These must be posting accounts of k_nomenclatura, at the fifth level: cuenta throws for a number
// that was not loaded, and cierre tells posting accounts by their 13 characters. Lines on the
// quetzal bank have to use this constant `banco` itself, not another literal with the same text,
// because escribir compares that pointer.
constexpr const char* caja = "1.1.01.01.001";
constexpr const char* caja_chica = "1.1.01.01.002";
constexpr const char* banco = "1.1.01.02.001";
constexpr const char* banco_dolares = "1.1.01.02.002";
constexpr const char* traslados = "1.1.01.03.001";
constexpr const char* clientes = "1.1.02.01.001";
constexpr const char* clientes_exterior = "1.1.02.01.002";
constexpr const char* inventario = "1.1.03.01.001";
constexpr const char* iva_credito = "1.1.04.01.001";
constexpr const char* proveedores = "2.1.01.01.001";
constexpr const char* iva_debito = "2.1.02.01.001";
constexpr const char* iva_por_pagar = "2.1.02.01.002";
constexpr const char* retenciones_iva = "2.1.02.01.003";
constexpr const char* retenciones_isr = "2.1.02.02.002";
constexpr const char* igss = "2.1.03.01.001";
constexpr const char* prestamo = "2.2.01.01.001";
constexpr const char* capital = "3.1.01.01.001";
constexpr const char* reserva_legal = "3.1.02.01.001";
constexpr const char* utilidades_acumuladas = "3.1.03.01.001";
constexpr const char* utilidad_del_ejercicio = "3.1.03.01.002";
constexpr const char* ventas = "4.1.01.01.001";
constexpr const char* servicios = "4.1.01.01.002";
constexpr const char* exportaciones = "4.1.01.02.001";
constexpr const char* diferencial_a_favor = "4.2.01.01.002";
constexpr const char* costo_de_ventas = "5.1.01.01.001";
constexpr const char* sueldos = "6.1.01.01.001";
constexpr const char* bonificacion = "6.1.01.01.002";
constexpr const char* cuota_patronal = "6.1.01.01.003";
constexpr const char* combustibles = "6.1.02.01.004";
constexpr const char* depreciacion = "6.1.02.02.001";
constexpr const char* intereses_pagados = "6.2.01.01.001";
constexpr const char* diferencial_en_contra = "6.2.01.01.003";
} // namespace c

// What a supplier's invoices buy.
enum class Clase { Ninguna, Mercaderia, Bienes, Servicios, Combustible, Activo, PequenoContribuyente };

// clase chooses the shape of the invoice in compra, and cuenta the account it charges. cuenta is
// null for customers, whose accounts the sales choose themselves, and for the suppliers of fixed
// assets, where the account comes from the group of the asset bought.
struct Parte {
    const char* nit; // digits before the check digit; "CF" as it stands
    const char* nombre;
    char tipo;       // 'C' customer, 'P' supplier
    const char* cuenta = nullptr;
    Clase clase = Clase::Ninguna;
    bool retener_isr = false; // supplier in the simplified ISR regime: 5 % of the base withheld
    bool retener_iva = false; // 15 % of the VAT withheld
    const char* direccion = "Ciudad de Guatemala";
};

// Positions in k_partes, so table and list change together: 0 to 4 are the local customers that
// venta draws from, 5 the customer billed in dollars, 6 the cash customer, and from 7 on the
// suppliers in table order. A row inserted in the middle of the table shifts the meaning of those
// after it.
enum : int {
    k_cliente_exterior = 5,
    k_consumidor_final = 6,
    k_importadora = 7,
    k_energia,
    k_telefonos,
    k_papeleria,
    k_inmobiliaria,
    k_gasolinera,
    k_equipos,
    k_autos,
    k_abogados,
    k_limpieza,
};

const Parte k_partes[] = {
    {"4521369", "Distribuidora El Quetzal, S.A.", 'C'},
    {"7788990", "Ferretería La Antigua, S.A.", 'C', nullptr, Clase::Ninguna, false, false, "Antigua Guatemala, Sacatepéquez"},
    {"3216549", "Supermercados del Altiplano, S.A.", 'C', nullptr, Clase::Ninguna, false, false, "Quetzaltenango"},
    {"9517534", "Hotel Lago de Atitlán, S.A.", 'C', nullptr, Clase::Ninguna, false, false, "Panajachel, Sololá"},
    {"2468135", "Constructora Los Volcanes, S.A.", 'C'},
    {"5550123", "Central American Imports, Inc.", 'C', nullptr, Clase::Ninguna, false, false, "Miami, Florida, Estados Unidos"},
    {"CF", "Consumidor final", 'C'},
    {"1597532", "Importadora Centroamericana, S.A.", 'P', c::inventario, Clase::Mercaderia},
    {"8523697", "Empresa Eléctrica de Guatemala, S.A.", 'P', "6.1.02.01.002", Clase::Servicios},
    {"2589631", "Telecomunicaciones de Guatemala, S.A.", 'P', "6.1.02.01.003", Clase::Servicios},
    {"7531598", "Librería y Papelería Progreso, S.A.", 'P', "6.1.02.01.005", Clase::Bienes},
    {"6549873", "Inmobiliaria Reforma, S.A.", 'P', "6.1.02.01.001", Clase::Servicios, true, true},
    {"3698521", "Estación de Servicio La Ceiba, S.A.", 'P', c::combustibles, Clase::Combustible},
    {"1472583", "Computadoras y Equipos, S.A.", 'P', nullptr, Clase::Activo},
    {"8529634", "Autos de Guatemala, S.A.", 'P', nullptr, Clase::Activo},
    {"9638527", "Asesores Legales Asociados", 'P', "6.1.02.01.007", Clase::Servicios, true, false},
    {"4561237", "Limpiezas El Buen Servicio", 'P', "6.1.02.01.006", Clase::PequenoContribuyente},
};
// The suppliers a random expense purchase may draw. Rent and fixed assets are not here because
// fijos_del_mes buys them on their own days, and fuel because combustible builds its invoice;
// energy, telephone and cleaning come both from there and from here.
const int k_gastos[] = {k_energia, k_telefonos, k_papeleria, k_abogados, k_limpieza};

// cuenta_activo is debited when an asset of the group is bought, and cuenta_acumulada credited by
// its monthly depreciation. A rate of 3333 means 33.33 % a year. catalogos stores the keys of the
// groups in grupos_ in the order of k_grupos, so one index serves both.
struct GrupoModelo {
    const char* corto;
    const char* nombre;
    std::int64_t centesimos_de_tasa; // yearly straight-line percentage, in hundredths
    const char* cuenta_activo;
    const char* cuenta_acumulada;
};
const GrupoModelo k_grupos[] = {
    {"MOBILIARIO", "Mobiliario y equipo", 2000, "1.2.01.01.001", "1.2.02.01.001"},
    {"COMPUTO", "Equipo de computación", 3333, "1.2.01.01.002", "1.2.02.01.002"},
    {"VEHICULOS", "Vehículos", 2000, "1.2.01.01.003", "1.2.02.01.003"},
};

// An asset is bought in the month where ano and mes match the month being written. costo and
// residual are whole quetzales without VAT, which compra adds. proveedor must be a supplier of
// class Activo: for another class compra would charge the supplier's own account and not the one
// of the asset's group.
struct ActivoModelo {
    const char* codigo;
    const char* descripcion;
    int grupo;
    int ano; // fiscal year of the books, from 0
    int mes;
    int dia;
    std::int64_t costo;
    std::int64_t residual;
    int proveedor;
};
const ActivoModelo k_activos[] = {
    {"MOB-001", "Escritorios, sillas y archivos de oficina", 0, 0, 1, 15, 45000, 0, k_equipos},
    {"COMP-001", "Servidor y cinco computadoras de escritorio", 1, 0, 1, 20, 36000, 1000, k_equipos},
    {"VEH-001", "Camión de reparto de 3.5 toneladas", 2, 0, 2, 10, 240000, 40000, k_autos},
    {"COMP-002", "Computadora portátil de gerencia", 1, 0, 7, 5, 12000, 0, k_equipos},
    {"MOB-002", "Estanterías metálicas de bodega", 0, 1, 3, 3, 18000, 0, k_equipos},
    {"VEH-002", "Motocicleta de mensajería", 2, 1, 8, 12, 16000, 2000, k_autos},
};

// Kept without its check digit, which nit_con_digito adds where the cheque is written.
const char* const k_nit_sat = "1669394";

// One run for one company. It holds references to the transaction and the options, so both must
// outlive it. The counters, queues and balances start with the object and are not reset by run, so
// a second company needs a second object.
class Generador {
public:
    Generador(rt::Transaction& tr, const GeneradorDeLibros::Opciones& o) : tr_(tr), o_(o), rng_(o.semilla) {}

    bool run(GeneradorDeLibros::Resultado* r);
    // The database's message for the statement that failed. It may stay empty when a step returns
    // false, and generar then gives a text of its own.
    QString error;

private:
    // cuenta is a number of the chart, not a key: escribir turns it into the key and posts the
    // amounts to that account's balance. Amounts are in quetzales even when the document is in
    // dollars. escribir adds up neither side, so whoever fills the lines must make debits equal
    // credits.
    struct Linea {
        const char* cuenta;
        Decimal debe;
        Decimal haber;
    };
    // A charge on the payables or receivables side, and what is still open of it.
    struct Cargo {
        QString id;
        int parte = 0;
        Decimal saldo;   // in the charge's currency
        Decimal saldo_q; // in quetzales at the charge's rate
    };
    // The queue of open charges the document joins when written. Ninguno is for documents that
    // leave nothing open, such as cash sales, collections, payments and journal entries.
    enum class Lado { Ninguno, Clientes, ClientesDolares, Proveedores };
    // A document as its caller prepares it, before escribir gives it a key, a sequence number and
    // a branch. valor is in the document's currency, while por_cobrar and the lines are in
    // quetzales. tipo must be one of the short names that catalogos puts in tipos_.
    struct Documento {
        const char* tipo;
        int parte = -1;
        QString nit, nombre; // a payee outside the catalogue
        QString descripcion;
        QString serie;
        QString numero;
        // The callers set 2 on sales, 1 on purchases and -1 on exports; the other documents, and a
        // voided sale, keep 0.
        int forma_del_iva = 0;
        Decimal valor, bienes, servicios, importaciones, exportaciones, combustibles, otros_impuestos, iva;
        Decimal galoness, idps, galonesd, idpd;
        Decimal retencion_isr, retencion_iva;
        QString importacion_o_exportacion;
        int banco = -1; // 0 quetzales, 1 dollars
        bool dolares = false;
        Decimal tasa = 1;
        bool anulado = false;
        QDate fecha;
        QString origen;
        Lado cargo = Lado::Ninguno; // the document is a charge of this side for `por_cobrar`
        Decimal por_cobrar;
        std::vector<Linea> lineas;
    };
    // cargo is a copy made before the payment is taken off the charge. escribir compares valor
    // with the balance in that copy to tell an overpayment, and cobro_en_dolares reads from it the
    // quetzales at which the invoice was booked.
    struct Aplicacion {
        Cargo cargo;
        Decimal valor;
    };
    struct Cuenta {
        QString id;
        // Debts, capital and income therefore stand below zero, and the code that reads one of
        // them as an amount puts a minus sign before saldo.
        Decimal saldo; // debits less credits, all history
        // Tells an account that has had lines from one never used, which a zero balance cannot do:
        // saldos_del_periodo stores the first even at zero and skips the second.
        bool movida = false;
    };

    // execute returns 0 when the statement worked. Otherwise the message is copied at once, and
    // the false result runs through the && chains of the callers, so no later statement of the
    // chain is sent.
    bool exec(const char* sql, const rt::Args& args)
    {
        if (tr_.execute(QString::fromUtf8(sql), args) == 0)
            return true;
        error = tr_.sql_err_text();
        return false;
    }
    QString llave();
    // Both ends are included. The engine's sequence is fixed by the C++ standard but the way a
    // distribution uses it is not, so one seed gives the same books only with the same standard
    // library.
    std::int64_t entre(std::int64_t a, std::int64_t b) { return std::uniform_int_distribution<std::int64_t>(a, b)(rng_); }
    // The limits are whole quetzales and the draw is in cents: monto(50, 3000) draws from 5000 to
    // 300000 and gives 50.00 to 3000.00.
    Decimal monto(std::int64_t desde_q, std::int64_t hasta_q) { return Decimal::from_scaled(entre(desde_q * 100, hasta_q * 100), 2); }
    // The rate comes in hundredths of a percent: 1200 is 12 %, so 250.55 gives 250.55 × 0.1200 =
    // 30.066, rounded to 30.07. Rounding here, once, lets the callers build totals by adding cents
    // that are already exact.
    static Decimal por_ciento(const Decimal& d, std::int64_t centesimos) { return (d * Decimal::from_scaled(centesimos, 4)).round(2); }
    // nomenclatura must have run, because at throws for a number that was not loaded. The
    // reference stays good afterwards, since cuentas_ grows only there.
    Cuenta& cuenta(const char* numero) { return cuentas_[indice_.at(numero)]; }
    Decimal saldo(const char* numero) { return cuenta(numero).saldo; }
    QString nit(int parte) const { return nits_[parte]; }
    bool tiene_columna(const char* tabla, const char* columna);

    bool empresa();
    bool nomenclatura();
    bool catalogos();
    bool ano_fiscal(int ano, bool abierto);
    bool periodos_de_conciliacion();
    bool mes(int indice_de_ano, int ano, int mes, std::int64_t lineas);
    bool fijos_del_mes(int indice_de_ano, int ano, int mes);
    bool comercio();
    bool formularios(int mes);
    bool cierre(int ano);
    bool saldos_del_periodo(const QString& periodo);
    bool saldos_segun_banco();

    QDate fecha() const;
    // d is a day counted from 1 and cut to the last day being written: dia(31) is the 30th in a
    // month of 30 days, and the 15th when the options end the books on that day. Callers use
    // dia(31) to mean the month's end.
    QDate dia(int d) const { return primero_.addDays(std::min(d, dias_) - 1); }
    bool escribir(Documento& d, std::vector<Aplicacion>* aplicaciones = nullptr);
    bool venta(bool contado);
    bool exportacion();
    bool compra(int parte, const Decimal& base, const QDate& fecha, const QString& descripcion = {});
    bool compra_de_gastos();
    bool combustible();
    bool cobro();
    bool cobro_en_dolares();
    bool venta_de_dolares();
    bool pago(bool* hecho);
    bool deposito_de_caja();
    bool asegurar_fondos(const Decimal& monto);
    bool asegurar_inventario(const Decimal& costo);
    // Takes what `pago` pays from the front of `cola`: the whole charge, a part, more than it,
    // or it and the next one of the same party. Never more than `tope`.
    std::vector<Aplicacion> elegir_cargos(std::deque<Cargo>& cola, const Decimal& tope, bool solo_completo);

    rt::Transaction& tr_;
    const GeneradorDeLibros::Opciones& o_;
    // The one source of chance. A draw added or removed anywhere changes what comes after it, in
    // this month and the later ones, so code that must not disturb the rest has to save and
    // restore it, as mes does.
    std::mt19937 rng_;
    // The keys in hand run from here up to, but not including, fin_de_bloque_. Both start at zero,
    // so the first call of llave fetches a block.
    std::int64_t siguiente_llave_ = 0;
    std::int64_t fin_de_bloque_ = 0;

    QString empresa_;
    std::vector<Cuenta> cuentas_;
    // The keys are views on the literals of k_nomenclatura. Lookup compares characters, so the
    // same number written in the constants or in another table finds the same account.
    std::unordered_map<std::string_view, std::size_t> indice_;
    QHash<QString, QString> tipos_; // document type short name → key
    QString sucursales_[2];
    QString bancos_[2];
    QString origen_;
    QString origen_cierre_;
    std::vector<QString> nits_;
    std::vector<QString> grupos_;
    bool con_saldos_segun_banco_ = false;
    bool con_saldos_al_dia_ = false;
    bool con_lados_ = false;        // document types have a payables/receivables side
    bool con_depreciaciones_ = false; // depreciation is kept per asset and period
    bool con_puc_ = false;          // accounts name their PUC account

    int secuencia_ = 0; // documents in the period being written
    std::int64_t documentos_ = 0;
    std::int64_t lineas_ = 0;
    QString ultimo_documento_;
    // The closing period of a year is found at position 13, after its twelve months.
    QHash<int, QString> periodos_;     // year * 100 + position → period key
    QHash<int, QString> conciliacion_; // year * 100 + month → reconciliation period key
    int ultimo_mes_ = 0;               // year * 100 + month of the last month written
    std::map<int, Decimal> conciliado_; // reconciled movement of the quetzal bank per period

    // The month being written.
    QString periodo_;
    QDate primero_;
    int dias_ = 30;
    // The value of lineas_ when the month began. The lines written since then, against
    // presupuesto_, tell how far the dates have advanced and when the month has its share.
    std::int64_t al_empezar_ = 0;
    std::int64_t presupuesto_ = 0;
    bool con_combustible_ = false; // the month has a fuel purchase
    bool anular_ = false;   // the month's first credit sale is voided
    bool saltar_ = false;   // the month's first credit sale skips a number

    // The last number used in each series; they run on through the years. Deposits, dollar
    // collections and sales of dollars share deposito_, so numbers within one of those kinds may
    // jump.
    int factura_ = 0, factura_contado_ = 0, factura_exportacion_ = 0;
    int cheque_ = 1000, pago_ = 5000, recibo_ = 0, deposito_ = 0, constancia_ = 0;
    // Open charges in the order they were written: escribir adds at the back and elegir_cargos
    // takes from the front, so the oldest is settled first. cxc_ and cxp_ are in quetzales, while
    // cxc_dolares_ holds a dollar balance beside its quetzal value.
    std::deque<Cargo> cxc_, cxc_dolares_, cxp_;
    // Kept beside the balance of the account, which is in quetzales. venta_de_dolares needs the
    // two together to find the average cost of the dollars it sells.
    Decimal dolares_; // what the dollar account holds, in dollars
    // modelo points into the static table k_activos. acumulada is the depreciation to date, and
    // del_mes the current month's share, remembered so that it can be stored per asset once the
    // entry that carries it has been written.
    struct Activo {
        const ActivoModelo* modelo;
        QDate adquisicion;
        Decimal acumulada;
        Decimal del_mes;
        QString id;
    };
    std::vector<Activo> activos_;
    // The opening loan, and the base of the monthly instalment of capital even after
    // asegurar_fondos has borrowed more.
    Decimal inicio_del_prestamo_ = 200000;
};

// Hands out keys from a block reserved with one query, instead of asking the database for each
// row. GEN_ID returns the sequence after the jump: if it gives 30000, the block runs from 20001 to
// 30000 and fin_de_bloque_ is 30001. The step written in the SQL and the constant bloque must stay
// equal, or blocks would overlap or leave gaps. Firebird sequences do not go back with the
// transaction, so keys taken by a failed run are not given out again. An empty string means the
// query failed.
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

// Looks in Firebird's system tables, where unquoted names are stored in upper case, hence the
// conversion. It also answers for a whole table: one that does not exist has no columns and counts
// 0. run uses it to fit what it writes to the schema it finds.
bool Generador::tiene_columna(const char* tabla, const char* columna)
{
    std::int64_t n = 0;
    tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM rdb$relation_fields WHERE rdb$relation_name = ? AND rdb$field_name = ?"),
                    {QString::fromUtf8(tabla).toUpper(), QString::fromUtf8(columna).toUpper()}, {n});
    return n > 0;
}

// Goes first, because the rows written later carry empresa_, and puts the company in before the
// currencies that refer to it. The mask must agree with the widths of the numbers in
// k_nomenclatura, and the two currency codes with those that catalogos and escribir store.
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

// Loads the chart in table order, keeping each key in ids for the children and the PUC, and each
// position in indice_ for the postings. A parent must come before its children in the table,
// because its key is looked up while the child is being written.
bool Generador::nomenclatura()
{
    QHash<QString, QString> ids;
    for (const CuentaModelo& m : k_nomenclatura) {
        const QString numero = QString::fromUtf8(m.cuenta);
        const QStringList partes = numero.split(u'.');
        // The parent's number is what stands before the last dot: 1.1.01.01.001 gives 1.1.01.01. A
        // number of one part has no parent, and its column is stored as NULL.
        const QString padre = partes.size() > 1 ? ids.value(numero.left(numero.lastIndexOf(u'.'))) : QString();
        // Totalling accounts are those with accounts below them: every level but the last.
        const bool totalizadora = partes.size() < 5;
        const QString id = llave();
        if (id.isEmpty())
            return false;
        ids.insert(numero, id);
        // The size before push_back is the index the new account is about to take, so these two
        // lines keep their order.
        indice_.emplace(m.cuenta, cuentas_.size());
        cuentas_.push_back({id, Decimal(0)});
        if (!exec("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                  "idf_cuenta_padre, idf_tipo_de_cuenta, totalizadora) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, empresa_, numero, QString::fromUtf8(m.nombre), int(partes.size()),
                   padre.isEmpty() ? rt::Value() : rt::Value(padre),
                   tipo_de_cuenta(numero), QString::fromUtf8(totalizadora ? "S" : "N")}))
            return false;
    }
    if (!con_puc_)
        return true;
    int orden = 0;
    // The PUC rows may already be there from another company, so they are updated or inserted by
    // their key and not duplicated. Then the company's account of the same table row is pointed at
    // them. orden follows the table from 1.
    for (const auto& p : k_puc) {
        const QString numero = QString::fromUtf8(p.cuenta);
        if (!exec("UPDATE OR INSERT INTO cuentas_puc (id_cuenta_puc, nombre, idf_tipo_de_cuenta, orden) VALUES (?, ?, ?, ?) "
                  "MATCHING (id_cuenta_puc)",
                  {QString::fromUtf8(p.puc), QString::fromUtf8(p.nombre), tipo_de_cuenta(numero), ++orden})
            || !exec("UPDATE cuentas_contables SET idf_cuenta_puc = ? WHERE id_cuenta_contable = ?",
                     {QString::fromUtf8(p.puc), ids.value(numero)}))
            return false;
    }
    return true;
}

// Fills the catalogues that documents refer to and keeps their keys in members. It needs the chart
// loaded, because banks and asset groups point at accounts, and has to finish before the first
// document, which looks up its type, branch, origin and bank there.
bool Generador::catalogos()
{
    const char* const sucursales[2][3] = {{"01", "Central", "6a. Avenida 12-34, zona 10, Guatemala"},
                                         {"02", "Quetzaltenango", "14 Avenida 5-20, zona 1, Quetzaltenango"}};
    for (int i = 0; i < 2; ++i) {
        sucursales_[i] = llave();
        if (!exec("INSERT INTO sucursales (id_sucursal, idf_empresa, sucursal, nombre, direccion, establecimiento_sat) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {sucursales_[i], empresa_, QString::fromUtf8(sucursales[i][0]), QString::fromUtf8(sucursales[i][1]),
                   QString::fromUtf8(sucursales[i][2]), QString::number(i + 1)}))
            return false;
    }
    // The order fixes what Documento::banco means: 0 is the account in quetzales and 1 the one in
    // dollars. Each is tied to its own account of the chart, so the book balance of a bank can be
    // read from saldo.
    const char* const bancos[2][5] = {{"012-345678-9", "Banco Industrial, S.A.", "Cuenta monetaria principal", "GTQ", c::banco},
                                      {"3-445-01234-5", "Banco de Desarrollo Rural, S.A.", "Cuenta de depósitos en dólares", "USD",
                                       c::banco_dolares}};
    for (int i = 0; i < 2; ++i) {
        bancos_[i] = llave();
        if (!exec("INSERT INTO cuentas_bancarias (id_cuentabancaria, idf_empresa, cuentabancaria, banco, nombre, idf_moneda, "
                  "idf_cuenta_contable) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {bancos_[i], empresa_, QString::fromUtf8(bancos[i][0]), QString::fromUtf8(bancos[i][1]),
                   QString::fromUtf8(bancos[i][2]), QString::fromUtf8(bancos[i][3]), cuenta(bancos[i][4]).id}))
            return false;
    }
    const char* const origenes[][3] = {{"CONTA", "Contabilidad", "S"},
                                       {"BANCOS", "Bancos", "S"},
                                       {"IMPORT", "Importación de datos", "N"},
                                       {"CIERRE", "Cierre del año fiscal", "S"}};
    // The first row becomes the origin of documents that name none, so its place in the table
    // matters; CIERRE is found by name and kept for the closing entry.
    for (const auto& o : origenes) {
        const QString id = llave();
        if (origen_.isEmpty())
            origen_ = id;
        // A string_view on one side makes this compare characters; two plain char pointers would
        // compare addresses.
        if (o[0] == std::string_view("CIERRE"))
            origen_cierre_ = id;
        if (!exec("INSERT INTO origenes_de_documentos (id_origen_de_documento, idf_empresa, nombre_corto, nombre, sistema) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {id, empresa_, QString::fromUtf8(o[0]), QString::fromUtf8(o[1]), QString::fromUtf8(o[2])}))
            return false;
    }
    if (!exec("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES (?, ?, ?, ?)",
              {llave(), empresa_, QStringLiteral("Cierre mensual"),
               QStringLiteral("Conciliar los bancos y revisar el libro de ventas antes del día 10 de cada mes.")}))
        return false;
    // short name, name, VAT book, bank account (-1 none, 0 quetzales, 1 dollars)
    const struct {
        const char* corto;
        const char* nombre;
        const char* libro;
        int banco;
    } tipos[] = {
        {"VENTA", "Factura de venta", "V", -1},
        {"CONTADO", "Factura de venta al contado", "V", -1},
        {"EXPORT", "Factura de exportación", "V", -1},
        {"COMPRA", "Factura de compra", "C", -1},
        {"FPEQ", "Factura de pequeño contribuyente", "C", -1},
        {"COBRO", "Recibo de cobro a clientes", "N", 0},
        {"COBROD", "Cobro en dólares", "N", 1},
        {"VENTAD", "Venta de dólares", "N", 1},
        {"PAGO", "Cheque a proveedores", "N", 0},
        {"RETENC", "Constancia de retención", "N", -1},
        {"CHEQUE", "Cheque", "N", 0},
        {"DEPOSITO", "Depósito", "N", 0},
        {"PARTIDA", "Partida de diario", "N", -1},
    };
    // tipos_ maps the short name to the key, so documents can name their type with a literal. A
    // type with no bank, -1 in the table, stores NULL there.
    for (const auto& t : tipos) {
        const QString id = llave();
        tipos_.insert(QString::fromUtf8(t.corto), id);
        if (!exec("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, libro, "
                  "idf_sucursal, idf_cuentabancaria, idf_origen_de_documento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, empresa_, QString::fromUtf8(t.corto), QString::fromUtf8(t.nombre), QString::fromUtf8(t.libro), sucursales_[0],
                   t.banco >= 0 ? rt::Value(bancos_[t.banco]) : rt::Value(), origen_}))
            return false;
    }
    if (con_lados_) {
        // side, effect, the tax authority's class
        const char* const lados[][4] = {{"VENTA", "C", "A", "FACT"},   {"EXPORT", "C", "A", "FACT"}, {"COBRO", "C", "B", nullptr},
                                        {"COBROD", "C", "B", nullptr}, {"COMPRA", "P", "A", "FACT"}, {"FPEQ", "P", "A", "FPEQ"},
                                        {"PAGO", "P", "B", nullptr},    {"RETENC", "P", "B", nullptr}, {"CONTADO", nullptr, nullptr, "FACT"}};
        // Types that open a charge carry A and those that settle one carry B, on the customers'
        // side C or the suppliers' side P. A cash sale has a class but no side, because it leaves
        // nothing to collect; its empty cells become NULL.
        for (const auto& l : lados) {
            const auto texto = [](const char* t) { return t ? rt::Value(QString::fromUtf8(t)) : rt::Value(); };
            if (!exec("UPDATE tipos_de_documento SET lado_cxx = ?, efecto_cxx = ?, clase_sat = ? WHERE id_tipo_de_documento = ?",
                      {texto(l[0 + 1]), texto(l[2]), texto(l[3]), tipos_.value(QString::fromUtf8(l[0]))}))
                return false;
        }
    }
    // FORMS is written apart from the table because its row also sets the formularios column,
    // which the statement above does not name.
    const QString formularios = llave();
    tipos_.insert(QStringLiteral("FORMS"), formularios);
    if (!exec("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, libro, "
              "idf_sucursal, idf_origen_de_documento, formularios) VALUES (?, ?, 'FORMS', ?, 'N', ?, ?, 'S')",
              {formularios, empresa_, QStringLiteral("Formularios de impuestos"), sucursales_[0], origen_}))
        return false;

    for (const Parte& p : k_partes) {
        const QString numero = QString::fromUtf8(p.nit);
        // nits_ keeps the order of k_partes, so a party's index serves in both. CF is not a number
        // and is stored as it stands, without a check digit.
        nits_.push_back(numero == u"CF" ? numero : GeneradorDeLibros::nit_con_digito(numero));
        if (!exec("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, direccion, tipo) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {llave(), empresa_, nits_.back(), QString::fromUtf8(p.nombre), QString::fromUtf8(p.direccion),
                   QString(QChar::fromLatin1(p.tipo))}))
            return false;
        // The key of the party is not kept, so the row is found by its tax number within the
        // company; two parties of k_partes must not share one.
        if (con_lados_
            && !exec("UPDATE clientes_y_proveedores SET regimen_iva = ?, dias_de_credito = 30 WHERE idf_empresa = ? AND nit = ?",
                     {QString::fromUtf8(p.clase == Clase::PequenoContribuyente ? "PEQUENO" : "GENERAL"), empresa_, nits_.back()}))
            return false;
    }
    for (const GrupoModelo& g : k_grupos) {
        grupos_.push_back(llave());
        if (!exec("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                  "porcentaje_de_depreciacion) VALUES (?, ?, ?, ?, ?)",
                  {grupos_.back(), empresa_, QString::fromUtf8(g.corto), QString::fromUtf8(g.nombre),
                   Decimal::from_scaled(g.centesimos_de_tasa, 2)}))
            return false;
        // grupos_.back() is the group inserted just above. The expense account is the same for the
        // three groups, while asset and accumulated depreciation have one account per group.
        if (con_depreciaciones_
            && !exec("UPDATE grupos_de_activos_fijos SET idf_cuenta_activo = ?, idf_cuenta_depreciacion = ?, idf_cuenta_gasto = ? "
                     "WHERE id_grupo_de_activos_fijos = ?",
                     {cuenta(g.cuenta_activo).id, cuenta(g.cuenta_acumulada).id, cuenta(c::depreciacion).id, grupos_.back()}))
            return false;
    }
    return true;
}

// Creates the year with its periods and records their keys in periodos_, where mes and cierre look
// them up. run calls it for all the years before writing a document, and passes abierto as true
// for the last one.
bool Generador::ano_fiscal(int ano, bool abierto)
{
    const QString id = llave();
    if (!exec("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, nombre_corto) "
              "VALUES (?, ?, ?, ?, ?, ?)",
              {id, empresa_, std::int16_t(ano), QString::number(ano), QStringLiteral("Año fiscal %1").arg(ano),
               QString::number(ano)}))
        return false;
    // Twelve months and the closing period, which is dated on the last day of December where a
    // month takes its first day. The closing period is stored as not open even in the open year.
    for (int c = 1; c <= 13; ++c) {
        const QString periodo = llave();
        const bool cierre = c == 13;
        const QString corto = cierre ? QStringLiteral("Cierre") : QString::fromUtf8(k_meses[c - 1]);
        const QDate fecha = cierre ? QDate(ano, 12, 31) : QDate(ano, c, 1);
        if (!exec("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                  "secuencia, nombre_corto, nombre, mes, periodo_abierto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {periodo, id, empresa_, std::int16_t(c), ano * 100 + c, corto,
                   corto + QStringLiteral(" de ") + QString::number(ano), fecha,
                   QString::fromUtf8(abierto && !cierre ? "S" : "N")}))
            return false;
        periodos_.insert(ano * 100 + c, periodo);
    }
    return true;
}

// One reconciliation period a month over all the books.
bool Generador::periodos_de_conciliacion()
{
    // The first year is worked out just as in run, and the two must agree, or documents would look
    // for months that have no reconciliation period. With no initial year given, the books end in
    // the current one: three years begin two years back.
    const int anos = std::max(1, o_.anos);
    const int primero = o_.ano_inicial > 0 ? o_.ano_inicial : rt::Clock::today().year() - (anos - 1);
    for (int a = primero; a < primero + anos; ++a) {
        for (int m = 1; m <= 12; ++m) {
            const QString id = llave();
            // The end date below is this day plus a month less a day, so February and leap years
            // need no case of their own.
            const QDate inicio(a, m, 1);
            conciliacion_.insert(a * 100 + m, id);
            if (id.isEmpty()
                || !exec("INSERT INTO periodos_conciliacion (id_periodo_conciliacion, idf_empresa, numero, mes_nombre, "
                         "fecha_inicio, fecha_final) VALUES (?, ?, ?, ?, ?, ?)",
                         {id, empresa_, a * 100 + m, QString::fromUtf8(k_meses[m - 1]) + u' ' + QString::number(a), inicio,
                          inicio.addMonths(1).addDays(-1)}))
                return false;
        }
    }
    // The last month that has a reconciliation period. It is December of the last year even when
    // the options stop the books earlier.
    ultimo_mes_ = (primero + anos - 1) * 100 + 12;
    return true;
}

// Dates advance with the month's lines, so the books in date order run as they were written:
// money comes in before the cheques that spend it.
QDate Generador::fecha() const
{
    // The share of the month's lines already written, turned into days. With 310 lines expected in
    // a month of 31 days, 100 lines written give 100 × 31 / 310 = 10 days after the first, the
    // 11th. Fixed entries may take the count past the expected lines, so the result is held at the
    // last day.
    const std::int64_t hechas = lineas_ - al_empezar_;
    const std::int64_t d = presupuesto_ > 0 ? hechas * dias_ / presupuesto_ : 0;
    return primero_.addDays(std::min<std::int64_t>(d, dias_ - 1));
}

// Writes a document, its lines and the charges it settles, and brings the members up to date:
// sequence, balances, counters, queues and ultimo_documento_. The other methods decide by those
// members instead of querying the database, so a document inserted by another way would leave them
// behind. aplicaciones may be null for a document that settles nothing. After false, the members
// may already count part of what was being written.
bool Generador::escribir(Documento& d, std::vector<Aplicacion>* aplicaciones)
{
    const QString id = llave();
    if (id.isEmpty())
        return false;
    ++secuencia_;
    const rt::Value nulo;
    const QString sucursal = sucursales_[entre(0, 1)];
    // The quetzal account's statement shows a movement in its month, but for the month's last
    // days, which the bank clears in the next; the last month's stay outstanding.
    rt::Value conciliacion;
    // A movement of the 28th or later belongs to the next month: 28 December goes to January, and
    // if January lies beyond ultimo_mes_ the column stays NULL. addMonths keeps to the end of a
    // shorter month, so 31 January falls in February and not in March.
    if (d.banco == 0) {
        const QDate cuando = d.fecha.day() <= 27 ? d.fecha : d.fecha.addMonths(1);
        const int mes = cuando.year() * 100 + cuando.month();
        if (mes <= ultimo_mes_) {
            conciliacion = conciliacion_.value(mes);
            for (const Linea& l : d.lineas) {
                // This compares pointers, not text. It holds because the documents put the bank in
                // their lines through c::banco; a line with an equal literal of its own could be
                // posted to the account and left out of the reconciled sum.
                if (l.cuenta == c::banco)
                    conciliado_[mes] += l.debe - l.haber;
            }
        }
    }
    QString nit = d.nit, nombre = d.nombre;
    // A party of the catalogue brings its number and name, over those in the document. Without
    // one, the payee given by the caller is used, and what is empty is stored as NULL.
    if (d.parte >= 0) {
        nit = nits_[d.parte];
        nombre = QString::fromUtf8(k_partes[d.parte].nombre);
    }
    // The values follow the column list by position, so a column added to one needs its value at
    // the same place in the other. State N marks a voided document and A one in force; the line
    // totals are not stored in the header.
    if (!exec("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
              "secuencia_mes_fiscal, idf_tipo_de_documento, idf_sucursal, idf_origen_de_documento, idf_cuentabancaria, "
              "idf_periodo_conciliacion, fecha, serie, numero, descripcion, nit, nombre, idf_moneda, tasa_de_cambio, "
              "estado_del_documento, forma_del_iva, valor, bienes, servicios, importaciones, exportaciones, combustibles, "
              "otros_impuestos, iva, galoness, idps, galonesd, idpd, importacion_o_exportacion, usuario) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {id, empresa_, periodo_, secuencia_, tipos_.value(QString::fromUtf8(d.tipo)), sucursal,
               d.origen.isEmpty() ? origen_ : d.origen, d.banco >= 0 ? rt::Value(bancos_[d.banco]) : nulo, conciliacion,
               d.fecha, d.serie.isEmpty() ? nulo : rt::Value(d.serie), d.numero.isEmpty() ? nulo : rt::Value(d.numero),
               d.descripcion, nit.isEmpty() ? nulo : rt::Value(nit), nombre.isEmpty() ? nulo : rt::Value(nombre),
               QString::fromUtf8(d.dolares ? "USD" : "GTQ"), d.tasa, QString::fromUtf8(d.anulado ? "N" : "A"),
               std::int16_t(d.forma_del_iva), d.valor, d.bienes, d.servicios, d.importaciones, d.exportaciones,
               d.combustibles, d.otros_impuestos, d.iva, d.galoness, d.idps, d.galonesd, d.idpd,
               d.importacion_o_exportacion.isEmpty() ? nulo : rt::Value(d.importacion_o_exportacion),
               QStringLiteral("admin")}))
        return false;
    // Older schemas keep no withholdings on documents: there only the certificate's lines say them.
    if (con_lados_ && !(d.retencion_isr + d.retencion_iva).is_zero()
        && !exec("UPDATE documentos_contables SET retencion_isr = ?, retencion_iva = ?, constancia_retencion_isr = ?, "
                 "constancia_retencion_iva = ? WHERE id_documento_contable = ?",
                 {d.retencion_isr, d.retencion_iva, d.retencion_isr.is_zero() ? rt::Value() : rt::Value(d.numero),
                  d.retencion_iva.is_zero() ? rt::Value() : rt::Value(d.numero), id}))
        return false;
    int linea = 0;
    for (const Linea& l : d.lineas) {
        const QString id_linea = llave();
        if (id_linea.isEmpty())
            return false;
        Cuenta& cuenta = this->cuenta(l.cuenta);
        // linea is raised while the arguments are built, so the lines are numbered from 1 in the
        // order the caller pushed them.
        if (!exec("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                  "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {id_linea, id, empresa_, ++linea, cuenta.id, l.debe.rescaled(2), l.haber.rescaled(2)}))
            return false;
        // The balance moves as soon as the line is in. The funds for a cheque, the stock for a
        // sale, the taxes due and the year's closing are all read from it, so the next document
        // already sees this one.
        cuenta.saldo += l.debe - l.haber;
        cuenta.movida = true;
    }
    ++documentos_;
    lineas_ += linea;
    // Kept for the callers that complete the document afterwards, with its tax forms or its
    // depreciation rows. They must read it before another document is written.
    ultimo_documento_ = id;
    // A new charge enters its queue open in full. A dollar invoice keeps its dollars in saldo and
    // the quetzales booked in saldo_q, while the other two sides hold the same amount in both.
    switch (d.cargo) {
    case Lado::Clientes:
        cxc_.push_back({id, d.parte, d.por_cobrar, d.por_cobrar});
        break;
    case Lado::ClientesDolares:
        cxc_dolares_.push_back({id, d.parte, d.valor, d.por_cobrar});
        break;
    case Lado::Proveedores:
        cxp_.push_back({id, d.parte, d.por_cobrar, d.por_cobrar});
        break;
    case Lado::Ninguno:
        break;
    }
    if (aplicaciones) {
        // Tells which applied amount grows on the settled document in a schema that keeps it
        // there: the payables one for a supplier's cheque or a withholding certificate, the
        // receivables one for a collection.
        const bool proveedores = d.cargo == Lado::Ninguno && (std::string_view(d.tipo) == "PAGO" || std::string_view(d.tipo) == "RETENC");
        for (const Aplicacion& a : *aplicaciones) {
            // A schema with dated applications keeps the applied amounts itself.
            if (con_lados_) {
                // An application larger than what the charge had open is marked S: 1,100 paid on a
                // charge of 1,000. The comparison works because the Cargo inside the application
                // still has the balance from before the payment.
                if (!exec("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, idf_documento_contable, "
                          "idf_documento_aplicado, valor, sobreaplicacion, usuario) VALUES (?, ?, ?, ?, ?, ?, 'admin')",
                          {llave(), empresa_, id, a.cargo.id, a.valor, QString::fromUtf8(a.valor > a.cargo.saldo ? "S" : "N")}))
                    return false;
                continue;
            }
            if (!exec("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, idf_documento_contable, "
                      "idf_documento_aplicado, valor) VALUES (?, ?, ?, ?, ?)",
                      {llave(), empresa_, id, a.cargo.id, a.valor})
                || !exec(proveedores ? "UPDATE documentos_contables SET monto_aplicado_cxp = monto_aplicado_cxp + ? "
                                       "WHERE id_documento_contable = ?"
                                     : "UPDATE documentos_contables SET monto_aplicado_cxc = monto_aplicado_cxc + ? "
                                       "WHERE id_documento_contable = ?",
                         {a.valor, a.cargo.id}))
                return false;
        }
    }
    return true;
}

// Chooses what a collection or payment settles and updates the queue to match, so the caller must
// go on to write the document with the result. It returns nothing for an empty queue or a limit
// under 100, and callers need an answer for that case. The charges returned belong to one party,
// which is why callers may take the party from the first.
std::vector<Generador::Aplicacion> Generador::elegir_cargos(std::deque<Cargo>& cola, const Decimal& tope, bool solo_completo)
{
    std::vector<Aplicacion> r;
    if (cola.empty() || tope < Decimal(100))
        return r;
    // The draw sets the shape: 1 to 45 the whole first charge, 46 to 60 a part of it, 61 to 64
    // more than it, 65 to 100 several of one party. solo_completo forces the first shape without
    // using a draw. A shape that does not fit within tope falls through to the end of the
    // function.
    const std::int64_t forma = solo_completo ? 1 : entre(1, 100);
    Cargo& primero = cola.front();
    if (forma > 45 && forma <= 60) {
        // In part: the charge stays open at the front.
        const Decimal parte = por_ciento(primero.saldo, entre(3000, 8000));
        // With 10,000 open, a draw of 40 % and a limit of 5,000, 4,000 is paid and 6,000 stays at
        // the front of the queue. Had the limit been 3,000, the part would not fit and the case
        // below would decide.
        if (parte.sign() > 0 && parte <= tope) {
            r.push_back({primero, parte});
            // The copy was pushed before this subtraction and keeps the old balance. Taking the
            // same figure from both balances is right for charges in quetzales, the ones paid in
            // part; dollar charges are requested whole.
            primero.saldo -= parte;
            primero.saldo_q -= parte;
            return r;
        }
    } else if (forma > 60 && forma <= 64) {
        // Over the charge: the party paid more than it owed, and the charge shows it.
        const Decimal mas = primero.saldo + monto(1, 250);
        if (mas <= tope) {
            r.push_back({primero, mas});
            cola.pop_front();
            return r;
        }
    } else if (forma > 64 && primero.saldo <= tope) {
        // Several charges of the same party at once. An erase from a deque may move its first
        // element, so `primero` is not read in the loop.
        const int parte = primero.parte;
        Decimal total = primero.saldo;
        r.push_back({primero, primero.saldo});
        // Looks no further than the first 30 charges. After an erase the next one slides into
        // position i, so the index moves on only when nothing was taken. The first charge stays in
        // place until the loop ends, and pop_front then removes it.
        for (std::size_t i = 1; i < std::min<std::size_t>(cola.size(), 30);) {
            if (cola[i].parte == parte && total + cola[i].saldo <= tope) {
                total += cola[i].saldo;
                r.push_back({cola[i], cola[i].saldo});
                cola.erase(cola.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        cola.pop_front();
        return r;
    }
    // Reached by the whole-charge shape and by those that did not fit. The first charge is paid in
    // full when the limit allows it; otherwise a part is paid, unless whole charges were asked
    // for, and then the result stays empty.
    if (primero.saldo <= tope) {
        r.push_back({primero, primero.saldo});
        cola.pop_front();
    } else if (!solo_completo) {
        // What the money allows, the rest later.
        const Decimal parte = tope.round(0);
        r.push_back({primero, parte});
        primero.saldo -= parte;
        primero.saldo_q -= parte;
    }
    return r;
}

// Writes a sale, in cash to the final consumer or on credit to a local customer. A credit sale
// becomes an open charge that cobro settles later, while a cash sale goes into the cash box until
// deposito_de_caja takes it to the bank. comercio draws both, and cobro falls back on a credit
// sale when there is nothing to collect.
bool Generador::venta(bool contado)
{
    Documento d;
    d.fecha = fecha();
    // One credit sale in six is a service, which moves no goods and so has no cost lines. A cash
    // sale stops at the first test and uses no draw.
    const bool servicio = !contado && entre(1, 6) == 1;
    d.tipo = contado ? "CONTADO" : "VENTA";
    d.parte = contado ? int(k_consumidor_final) : int(entre(0, k_cliente_exterior - 1));
    int& numero = contado ? factura_contado_ : factura_;
    if (!contado && saltar_) {
        // If the last invoice was 41, this takes 42 and the increment below issues 43.
        ++numero; // a number never issued: the gap the correlative check finds
        saltar_ = false;
    }
    d.serie = QString::fromUtf8(contado ? "B" : "A");
    d.numero = QString::number(++numero);
    // A voided invoice uses its number but has no amounts, lines or charge, so it leaves balances
    // and queues as they were. It returns before the amounts are drawn.
    if (!contado && anular_) {
        anular_ = false;
        d.anulado = true;
        d.descripcion = QStringLiteral("Factura serie A número %1, anulada").arg(d.numero);
        return escribir(d);
    }
    const Decimal base = contado ? monto(50, 3000) : monto(2000, 40000);
    // On a base of 10,000 the VAT is 1,200 and the customer owes 11,200: one debit of 11,200
    // against credits of 10,000 to sales and 1,200 to output VAT. Adding the rounded VAT to the
    // base keeps the entry balanced to the cent.
    const Decimal iva = por_ciento(base, 1200);
    const Decimal total = base + iva;
    d.descripcion = QStringLiteral("Venta según factura serie %1 número %2").arg(d.serie, d.numero);
    d.forma_del_iva = 2;
    d.valor = total;
    (servicio ? d.servicios : d.bienes) = total;
    d.iva = iva;
    d.lineas = {{contado ? c::caja : c::clientes, total, 0}, {servicio ? c::servicios : c::ventas, 0, base}, {c::iva_debito, 0, iva}};
    if (!servicio) {
        // The goods cost 62 to 70 % of the price before VAT. The stock is made sure of before the
        // sale is written, so a purchase it may need takes the earlier sequence number in the
        // period.
        const Decimal costo = por_ciento(base, entre(6200, 7000));
        if (!asegurar_inventario(costo))
            return false;
        d.lineas.push_back({c::costo_de_ventas, costo, 0});
        d.lineas.push_back({c::inventario, 0, costo});
    }
    if (!contado) {
        d.cargo = Lado::Clientes;
        d.por_cobrar = total;
    }
    return escribir(d);
}

bool Generador::exportacion()
{
    Documento d;
    d.fecha = fecha();
    d.tipo = "EXPORT";
    d.parte = k_cliente_exterior;
    const Decimal dolares = monto(1000, 8000);
    d.dolares = true;
    // Drawn in ten-thousandths: 76500 to 78500 gives rates from 7.6500 to 7.8500.
    d.tasa = Decimal::from_scaled(entre(76500, 78500), 4);
    const Decimal quetzales = (dolares * d.tasa).round(2);
    d.serie = QStringLiteral("EXP");
    d.numero = QString::number(++factura_exportacion_);
    d.descripcion = QStringLiteral("Exportación según factura serie EXP número %1, US$ %2 a %3")
                        .arg(d.numero, dolares.to_string(), d.tasa.to_string());
    d.forma_del_iva = -1;
    d.valor = dolares;
    d.exportaciones = dolares;
    d.importacion_o_exportacion = QStringLiteral("E");
    const Decimal costo = por_ciento(quetzales, entre(6200, 7000));
    if (!asegurar_inventario(costo))
        return false;
    d.lineas = {{c::clientes_exterior, quetzales, 0}, {c::exportaciones, 0, quetzales}, {c::costo_de_ventas, costo, 0},
                {c::inventario, 0, costo}};
    d.cargo = Lado::ClientesDolares;
    d.por_cobrar = quetzales;
    return escribir(d);
}

// A supplier's invoice on credit. The ISR and VAT withheld are owed to the tax authority, the
// rest to the supplier.
bool Generador::compra(int parte, const Decimal& base, const QDate& fecha, const QString& descripcion)
{
    // The caller gives the base without VAT and the date. The date is passed in because the fixed
    // purchases of a month have their own days, while the random ones use fecha.
    const Parte& p = k_partes[parte];
    Documento d;
    d.fecha = fecha;
    d.parte = parte;
    const bool pequeno = p.clase == Clase::PequenoContribuyente;
    d.tipo = pequeno ? "FPEQ" : "COMPRA";
    // A small taxpayer's invoice carries no VAT credit: its value is all expense.
    const Decimal iva = pequeno ? Decimal(0) : por_ciento(base, 1200);
    const Decimal total = base + iva;
    d.serie = pequeno ? QStringLiteral("PC") : QStringLiteral("FC%1").arg(entre(1, 9));
    d.numero = QString::number(entre(10000, 99999));
    d.descripcion = descripcion.isEmpty() ? QStringLiteral("Compra según factura %1-%2").arg(d.serie, d.numero) : descripcion;
    d.forma_del_iva = 1;
    d.valor = total;
    (p.clase == Clase::Servicios || pequeno ? d.servicios : d.bienes) = total;
    d.iva = iva;
    d.importacion_o_exportacion = QStringLiteral("P");
    const char* cuenta = p.cuenta;
    // The account is read from the last asset of activos_, so fijos_del_mes must add the asset
    // there before it calls compra.
    if (p.clase == Clase::Activo)
        cuenta = k_grupos[activos_.back().modelo->grupo].cuenta_activo;
    // The expense, stock or asset is charged with the base, input VAT gets its own line when there
    // is any, and the supplier is owed the whole total, withholdings included: the certificate
    // below takes those off.
    d.lineas = {{cuenta, base, 0}};
    if (!iva.is_zero())
        d.lineas.push_back({c::iva_credito, iva, 0});
    d.lineas.push_back({c::proveedores, 0, total});
    d.cargo = Lado::Proveedores;
    d.por_cobrar = total;
    if (!escribir(d))
        return false;
    // The ISR and VAT withheld: a certificate applied to the invoice, owed to the tax
    // authority instead of the supplier.
    if (!p.retener_isr && !p.retener_iva)
        return true;
    // For the monthly rent of 9,000 the VAT is 1,080 and the invoice 10,080. ISR withheld is 5 %
    // of the base, 450, and VAT withheld 15 % of the VAT, 162. The certificate moves 612 from the
    // supplier to the two withholding accounts, which leaves 9,468 to pay.
    Documento r;
    r.fecha = fecha;
    r.tipo = "RETENC";
    r.parte = parte;
    r.retencion_isr = p.retener_isr ? por_ciento(base, 500) : Decimal(0);
    r.retencion_iva = p.retener_iva ? por_ciento(iva, 1500) : Decimal(0);
    r.valor = r.retencion_isr + r.retencion_iva;
    r.numero = QString::number(++constancia_);
    r.descripcion = QStringLiteral("Constancia de retención %1 sobre la factura %2-%3").arg(r.numero, d.serie, d.numero);
    r.lineas = {{c::proveedores, r.valor, 0}};
    if (!r.retencion_isr.is_zero())
        r.lineas.push_back({c::retenciones_isr, 0, r.retencion_isr});
    if (!r.retencion_iva.is_zero())
        r.lineas.push_back({c::retenciones_iva, 0, r.retencion_iva});
    // cxp_.back() is the invoice just written, since escribir adds at the back and nothing was
    // written in between. The copy goes into the application before the charge is lowered, so 612
    // is compared with the full 10,080 and not taken for an overpayment.
    std::vector<Aplicacion> a{{cxp_.back(), r.valor}};
    cxp_.back().saldo -= r.valor;
    cxp_.back().saldo_q -= r.valor;
    return escribir(r, &a);
}

// Draws one of k_gastos and an amount in the range of its class: 100 to 2,500 for goods, 150 to
// 2,500 for the small taxpayer and 300 to 6,000 for services.
bool Generador::compra_de_gastos()
{
    const int parte = k_gastos[entre(0, std::size(k_gastos) - 1)];
    const Clase clase = k_partes[parte].clase;
    const Decimal base = clase == Clase::Bienes ? monto(100, 2500) : clase == Clase::PequenoContribuyente ? monto(150, 2500) : monto(300, 6000);
    return compra(parte, base, fecha());
}

// Keeps at least 20,000 of goods in the books after a sale. If the sale would go below that, it
// buys first, twice the cost or a drawn amount if larger. With 25,000 in stock and a cost of
// 10,000, a purchase of 20,000 or more leaves at least 35,000. venta and exportacion call it
// before crediting the stock.
bool Generador::asegurar_inventario(const Decimal& costo)
{
    if (saldo(c::inventario) - costo >= Decimal(20000))
        return true;
    const Decimal base = std::max(costo * Decimal(2), monto(20000, 60000)).round(2);
    return compra(k_importadora, base, fecha());
}

// A fuel invoice has a third component beside base and VAT: the fuel tax, which is charged to the
// expense with the base but bears no VAT. That is why it is built here and not in compra.
bool Generador::combustible()
{
    Documento d;
    d.fecha = fecha();
    d.tipo = "COMPRA";
    d.parte = k_gasolinera;
    // IDP per gallon, outside the VAT base: Q 4.70 gasoline, Q 1.30 diesel.
    const bool diesel = entre(1, 3) == 1;
    // Drawn in thousandths, from 5.000 to 60.000 gallons. Ten gallons of diesel at 21.00 give a
    // base of 210.00, a fuel tax of 13.00 and VAT of 25.20, 248.20 in all.
    const Decimal galones = Decimal::from_scaled(entre(5000, 60000), 3);
    const Decimal idp_galon = Decimal::from_scaled(diesel ? 130 : 470, 2);
    const Decimal idp = (galones * idp_galon).round(2);
    const Decimal base = (galones * Decimal::from_scaled(diesel ? 2100 : 2350, 2)).round(2);
    const Decimal iva = por_ciento(base, 1200);
    const Decimal total = base + iva + idp;
    d.serie = QStringLiteral("G");
    d.numero = QString::number(entre(100000, 999999));
    d.descripcion = QStringLiteral("Combustible según factura G-%1").arg(d.numero);
    // Tells mes that the month needs no extra purchase of fuel.
    con_combustible_ = true;
    d.forma_del_iva = 1;
    d.valor = total;
    d.combustibles = base + iva;
    d.otros_impuestos = idp;
    d.iva = iva;
    (diesel ? d.galonesd : d.galoness) = galones;
    (diesel ? d.idpd : d.idps) = idp_galon;
    d.importacion_o_exportacion = QStringLiteral("P");
    // The expense takes base and fuel tax, 223.00 in the example, and with the 25.20 of VAT meets
    // the 248.20 owed to the supplier. idps and idpd above hold the tax per gallon, while
    // otros_impuestos holds its amount.
    d.lineas = {{c::combustibles, base + idp, 0}, {c::iva_credito, iva, 0}, {c::proveedores, 0, total}};
    d.cargo = Lado::Proveedores;
    d.por_cobrar = total;
    return escribir(d);
}

bool Generador::cobro()
{
    // The limit stands far above a credit sale, whose total is at most 44,800, so what the
    // customer pays depends on the draw alone. With nothing open a credit sale is written instead,
    // so the call still produces a document.
    std::vector<Aplicacion> a = elegir_cargos(cxc_, Decimal(100000000), false);
    if (a.empty())
        return venta(false);
    Documento d;
    d.fecha = fecha();
    d.tipo = "COBRO";
    d.parte = a.front().cargo.parte;
    d.banco = 0;
    // One receipt may settle several charges, so its value is the sum of what is applied to each,
    // and the customers' account is credited with that same sum.
    for (const Aplicacion& x : a)
        d.valor += x.valor;
    d.numero = QString::number(++recibo_);
    d.descripcion = QStringLiteral("Cobro según recibo %1, depositado el mismo día").arg(d.numero);
    d.lineas = {{c::banco, d.valor, 0}, {c::clientes, 0, d.valor}};
    return escribir(d, &a);
}

// An export collected in dollars at the day's rate: the difference with the invoice's rate
// is a gain or a loss on exchange.
bool Generador::cobro_en_dolares()
{
    // Whole charges only, which gives exactly one application: the amounts below can then be read
    // from the first element, and the quetzal value of the invoice is cancelled entirely.
    std::vector<Aplicacion> a = elegir_cargos(cxc_dolares_, Decimal(100000000), true);
    if (a.empty())
        return cobro();
    Documento d;
    d.fecha = fecha();
    d.tipo = "COBROD";
    d.parte = a.front().cargo.parte;
    d.banco = 1;
    d.dolares = true;
    d.tasa = Decimal::from_scaled(entre(76500, 78500), 4);
    d.valor = a.front().valor;
    // An invoice of US$ 1,000 booked at 7.75 stands at 7,750. Collected at 7.70 it brings 7,700,
    // and the 50 lost is debited so that the entry balances. The customer is credited with the
    // 7,750 booked, which leaves nothing of the invoice in the account; when both amounts are
    // equal there is no third line.
    const Decimal recibido = (d.valor * d.tasa).round(2);
    const Decimal cargo = a.front().cargo.saldo_q;
    d.numero = QString::number(++deposito_);
    d.descripcion = QStringLiteral("Cobro de exportación, US$ %1 a %2").arg(d.valor.to_string(), d.tasa.to_string());
    d.lineas = {{c::banco_dolares, recibido, 0}, {c::clientes_exterior, 0, cargo}};
    dolares_ += d.valor;
    if (recibido > cargo)
        d.lineas.push_back({c::diferencial_a_favor, 0, recibido - cargo});
    else if (recibido < cargo)
        d.lineas.push_back({c::diferencial_en_contra, cargo - recibido, 0});
    return escribir(d, &a);
}

// The dollars collected are sold to the bank early the next month, all but a small reserve:
// out of the dollar account at their book value, into the quetzal account at the day's
// buying rate, through the transfers account so that each bank's statement shows its own
// side; the difference is a gain or a loss on exchange.
bool Generador::venta_de_dolares()
{
    // A small holding is not worth a sale: up to 1,000 dollars nothing is written, and the call
    // still succeeds.
    if (dolares_ <= Decimal(1000))
        return true;
    const Decimal vendidos = dolares_ - Decimal(500);
    // The account mixes dollars received at different rates, so those sold leave at the average.
    // With 10,500 dollars booked at 81,375 quetzales, selling 10,000 takes out 81,375 × 10,000 /
    // 10,500 = 77,500. The 500 kept stay at the same average.
    const Decimal en_libros = (saldo(c::banco_dolares) * vendidos / dolares_).round(2);
    // The document is worth what leaves the dollar account: the dollars' value in the books.
    Documento v;
    v.fecha = dia(3);
    v.tipo = "VENTAD";
    v.banco = 1;
    v.valor = en_libros;
    const Decimal tasa = Decimal::from_scaled(entre(76000, 78000), 4);
    const Decimal quetzales = (vendidos * tasa).round(2);
    v.numero = QString::number(++deposito_);
    v.descripcion = QStringLiteral("Venta de US$ %1 al banco a %2").arg(vendidos.to_string(), tasa.to_string());
    // Selling those 10,000 at 7.70 gives 77,000 against 77,500 in the books, a loss of 500. The
    // transfers account is debited here and credited by the deposit below with the same amount, so
    // it returns to where it was.
    v.lineas = {{c::traslados, quetzales, 0}, {c::banco_dolares, 0, en_libros}};
    if (quetzales > en_libros)
        v.lineas.push_back({c::diferencial_a_favor, 0, quetzales - en_libros});
    else if (quetzales < en_libros)
        v.lineas.push_back({c::diferencial_en_contra, en_libros - quetzales, 0});
    Documento d;
    d.fecha = v.fecha;
    d.tipo = "DEPOSITO";
    d.banco = 0;
    d.valor = quetzales;
    d.numero = QString::number(++deposito_);
    d.descripcion = QStringLiteral("Acreditamiento de la venta de US$ %1").arg(vendidos.to_string());
    d.lineas = {{c::banco, quetzales, 0}, {c::traslados, 0, quetzales}};
    // The count of dollars drops together with the book value; if one moved without the other, the
    // average of the next sale would be wrong.
    dolares_ -= vendidos;
    return escribir(v) && escribir(d);
}

// Pays suppliers with what the bank can spare. *hecho tells an uneventful call from a failed one:
// true with *hecho false means that no payment was possible and nothing was written, and comercio
// then collects instead.
bool Generador::pago(bool* hecho)
{
    *hecho = false;
    // 5,000 always stays out of reach of a supplier's payment. A balance under 5,100 leaves less
    // than 100 to spend, and elegir_cargos then returns nothing.
    const Decimal disponible = saldo(c::banco) - Decimal(5000);
    std::vector<Aplicacion> a = elegir_cargos(cxp_, disponible, false);
    if (a.empty())
        return true;
    *hecho = true;
    Documento d;
    d.fecha = fecha();
    d.tipo = "PAGO";
    d.parte = a.front().cargo.parte;
    d.banco = 0;
    for (const Aplicacion& x : a)
        d.valor += x.valor;
    d.numero = QString::number(++pago_);
    d.descripcion = QStringLiteral("Pago a proveedor con cheque número %1").arg(d.numero);
    d.lineas = {{c::proveedores, d.valor, 0}, {c::banco, 0, d.valor}};
    return escribir(d, &a);
}

bool Generador::deposito_de_caja()
{
    // The cash box is emptied in one deposit. When it holds nothing a cash sale is written
    // instead, so a call from comercio still adds lines to the month.
    const Decimal efectivo = saldo(c::caja);
    if (efectivo.sign() <= 0)
        return venta(true);
    Documento d;
    d.fecha = fecha();
    d.tipo = "DEPOSITO";
    d.banco = 0;
    d.valor = efectivo;
    d.numero = QString::number(++deposito_);
    d.descripcion = QStringLiteral("Depósito de las ventas al contado, boleta %1").arg(d.numero);
    d.lineas = {{c::banco, efectivo, 0}, {c::caja, 0, efectivo}};
    return escribir(d);
}

// Money for a cheque of `monto`: customers' charges collected first, the cash box deposited,
// and a bank loan when nothing else is left.
bool Generador::asegurar_fondos(const Decimal& monto)
{
    // Each pass writes one document that brings money in and then looks again, until 5,000 would
    // remain after the cheque. The tests before cobro and deposito_de_caja matter: with nothing to
    // collect or deposit, those methods write a sale, which puts no money in the bank.
    while (saldo(c::banco) - monto < Decimal(5000)) {
        if (!cxc_.empty()) {
            if (!cobro())
                return false;
        } else if (saldo(c::caja).sign() > 0) {
            if (!deposito_de_caja())
                return false;
        } else {
            Documento d;
            d.fecha = fecha();
            d.tipo = "DEPOSITO";
            d.banco = 0;
            // For a cheque of 10,000 the loan is 50,000; for one of 40,000 it is 80,000. The new
            // debt joins the account of the opening loan, so the later instalments pay interest on
            // it too.
            d.valor = std::max(monto * Decimal(2), Decimal(50000)).round(0);
            d.numero = QString::number(++deposito_);
            d.descripcion = QStringLiteral("Desembolso de préstamo del Banco Industrial");
            d.lineas = {{c::banco, d.valor, 0}, {c::prestamo, 0, d.valor}};
            if (!escribir(d))
                return false;
        }
    }
    return true;
}

// What every month has: the previous month's taxes and social security paid, the loan's
// instalment, the month's rent and utilities, its fixed assets bought, payroll and depreciation.
bool Generador::fijos_del_mes(int indice_de_ano, int ano, int m)
{
    // The company's calendar, written before the month's random trade. Its purchases go through
    // compra and its cheques through the lambda below, which secures the funds first.
    const QDate fin = dia(31);
    // Takes the debit lines, adds them up and closes the entry with the bank. The funds are
    // secured before the document is numbered and written, because doing so may write collections,
    // deposits or a loan that have to come before the cheque.
    const auto cheque = [this](const QDate& f, const QString& descripcion, const QString& nit, const QString& nombre,
                               std::vector<Linea> lineas) {
        Decimal total;
        for (const Linea& l : lineas)
            total += l.debe;
        if (!asegurar_fondos(total))
            return false;
        Documento d;
        d.fecha = f;
        d.tipo = "CHEQUE";
        d.banco = 0;
        d.nit = nit;
        d.nombre = nombre;
        d.valor = total;
        d.numero = QString::number(++cheque_);
        d.descripcion = descripcion;
        d.lineas = std::move(lineas);
        d.lineas.push_back({c::banco, 0, total});
        return escribir(d);
    };
    if (m == 1 && indice_de_ano > 0) {
        // Last year's profit to retained earnings, less the 5 % legal reserve.
        const Decimal utilidad = -saldo(c::utilidad_del_ejercicio);
        Documento d;
        d.fecha = primero_;
        d.tipo = "PARTIDA";
        d.descripcion = QStringLiteral("Traslado del resultado del ejercicio %1").arg(ano - 1);
        // A profit of 100,000 sends 5,000 to the legal reserve and 95,000 to retained earnings; a
        // loss goes whole to retained earnings, with no reserve. Either way the year's result
        // returns to zero, ready for the next closing. With a result of exactly zero there are no
        // lines and no document.
        if (utilidad.sign() > 0) {
            const Decimal reserva = por_ciento(utilidad, 500);
            d.lineas = {{c::utilidad_del_ejercicio, utilidad, 0}, {c::reserva_legal, 0, reserva},
                        {c::utilidades_acumuladas, 0, utilidad - reserva}};
        } else if (utilidad.sign() < 0) {
            d.lineas = {{c::utilidades_acumuladas, -utilidad, 0}, {c::utilidad_del_ejercicio, 0, -utilidad}};
        }
        if (!d.lineas.empty() && !escribir(d))
            return false;
    }
    // These balances are read before the month adds to them. The rent below is bought with
    // withholdings, so reading them after it would pay part of the current month's along with last
    // month's.
    const Decimal iva = -saldo(c::iva_por_pagar);
    const Decimal isr = -saldo(c::retenciones_isr);
    const Decimal iva_retenido = -saldo(c::retenciones_iva);
    // One cheque pays the three debts, with a line for those that are above zero. In the first
    // month there is nothing owed yet, and no cheque.
    if ((iva + isr + iva_retenido).sign() > 0) {
        std::vector<Linea> l;
        if (iva.sign() > 0)
            l.push_back({c::iva_por_pagar, iva, 0});
        if (isr.sign() > 0)
            l.push_back({c::retenciones_isr, isr, 0});
        if (iva_retenido.sign() > 0)
            l.push_back({c::retenciones_iva, iva_retenido, 0});
        if (!cheque(dia(10), QStringLiteral("Pago de IVA y retenciones del mes anterior"),
                    GeneradorDeLibros::nit_con_digito(QString::fromUtf8(k_nit_sat)),
                    QStringLiteral("Superintendencia de Administración Tributaria"), std::move(l)))
            return false;
    }
    // Read before the payroll at the end of this method credits the current month's contributions
    // to the same account.
    const Decimal igss = -saldo(c::igss);
    if (igss.sign() > 0
        && !cheque(dia(15), QStringLiteral("Pago de cuotas IGSS del mes anterior"), {},
                   QStringLiteral("Instituto Guatemalteco de Seguridad Social"), {{c::igss, igss, 0}}))
        return false;
    const Decimal deuda = -saldo(c::prestamo);
    if (deuda.sign() > 0) {
        // 1.67 % of the opening 200,000 is 3,340 a month, which clears the loan in 60 months; min
        // makes the last instalment smaller. Interest is 1 % of what is still owed, 2,000 in the
        // first month, so the cheque shrinks as the debt does.
        const Decimal capital = std::min(deuda, por_ciento(inicio_del_prestamo_, 167));
        const Decimal interes = por_ciento(deuda, 100);
        if (!cheque(dia(5), QStringLiteral("Cuota del préstamo: capital e intereses"), {}, QStringLiteral("Banco Industrial, S.A."),
                    {{c::prestamo, capital, 0}, {c::intereses_pagados, interes, 0}}))
            return false;
    }
    if (!compra(k_inmobiliaria, Decimal(9000), dia(1), QStringLiteral("Alquiler del local de %1").arg(QString::fromUtf8(k_meses[m - 1]))))
        return false;
    if (!compra(k_energia, monto(1200, 3500), dia(8)) || !compra(k_telefonos, monto(700, 1200), dia(12))
        || !compra(k_limpieza, Decimal(600), dia(20), QStringLiteral("Limpieza del local de %1").arg(QString::fromUtf8(k_meses[m - 1]))))
        return false;
    for (const ActivoModelo& a : k_activos) {
        if (a.ano != indice_de_ano || a.mes != m)
            continue;
        // The asset joins activos_ before its invoice is written, because compra takes the account
        // to charge from the last element. Its date is the day cut to the days being written, and
        // serves for the register and the invoice alike.
        activos_.push_back({&a, dia(a.dia), Decimal(0), Decimal(0), llave()});
        if (!exec("INSERT INTO activos_fijos (id_activo_fijo, idf_empresa, idf_grupo_de_activos_fijos, codigo, descripcion, "
                  "fecha_de_adquisicion, valor_de_adquisicion, valor_residual) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {activos_.back().id, empresa_, grupos_[a.grupo], QString::fromUtf8(a.codigo), QString::fromUtf8(a.descripcion),
                   activos_.back().adquisicion, Decimal::from_scaled(a.costo, 0), Decimal::from_scaled(a.residual, 0)})
            || !compra(a.proveedor, Decimal::from_scaled(a.costo, 0), activos_.back().adquisicion,
                       QStringLiteral("Compra de activo fijo %1: %2").arg(QString::fromUtf8(a.codigo), QString::fromUtf8(a.descripcion))))
            return false;
    }
    // Payroll: the staff grows with the books.
    const std::int64_t empleados = std::clamp<std::int64_t>(presupuesto_ / 35, 3, 40);
    const Decimal sueldos = monto(3500 * empleados, 5500 * empleados);
    const Decimal bonificacion = Decimal(250) * Decimal(std::int32_t(empleados));
    const Decimal patronal = por_ciento(sueldos, 1267);
    const Decimal laboral = por_ciento(sueldos, 483);
    // The net pay is what leaves the bank, so that is the amount secured: salaries and bonus less
    // the employees' share of social security.
    if (!asegurar_fondos(sueldos + bonificacion - laboral))
        return false;
    {
        Documento d;
        d.fecha = fin;
        d.tipo = "CHEQUE";
        d.banco = 0;
        d.nombre = QStringLiteral("Planilla de sueldos");
        d.valor = sueldos + bonificacion - laboral;
        d.numero = QString::number(++cheque_);
        d.descripcion = QStringLiteral("Planilla de sueldos de %1, %2 empleados").arg(QString::fromUtf8(k_meses[m - 1])).arg(empleados);
        // With salaries of 12,000 for three employees, the bonus is 750, the employer's share
        // 1,520.40 and the employees' 579.60. The debits add up to 14,270.40, and so do the
        // credits: 2,100.00 owed to social security and 12,170.40 from the bank.
        d.lineas = {{c::sueldos, sueldos, 0},
                    {c::bonificacion, bonificacion, 0},
                    {c::cuota_patronal, patronal, 0},
                    {c::igss, 0, patronal + laboral},
                    {c::banco, 0, d.valor}};
        if (!escribir(d))
            return false;
    }
    // Straight line from the month after the purchase, never past cost less residual value.
    Decimal por_grupo[std::size(k_grupos)];
    // Adds the month's depreciation up by group, since the entry has one line per group and not
    // per asset. An asset bought this month is skipped and keeps its del_mes at zero.
    for (Activo& a : activos_) {
        if (a.adquisicion >= primero_)
            continue;
        const Decimal depreciable = Decimal::from_scaled(a.modelo->costo - a.modelo->residual, 0);
        // The rate is a yearly percentage, so dividing by 1200 gives the month. The computers at
        // 36,000 and 33.33 % lose 999.90 a month.
        const Decimal cuota = (Decimal::from_scaled(a.modelo->costo, 0) * Decimal::from_scaled(k_grupos[a.modelo->grupo].centesimos_de_tasa, 2)
                               / Decimal(1200)).round(2);
        // Those computers have 35,000 to lose: 35 months take 34,996.50, the 36th the remaining
        // 3.50, and after that the share is zero.
        a.del_mes = std::min(cuota, depreciable - a.acumulada);
        a.acumulada += a.del_mes;
        por_grupo[a.modelo->grupo] += a.del_mes;
    }
    Documento d;
    d.fecha = fin;
    d.tipo = "PARTIDA";
    d.descripcion = QStringLiteral("Depreciación de %1").arg(QString::fromUtf8(k_meses[m - 1]));
    Decimal total;
    for (std::size_t g = 0; g < std::size(k_grupos); ++g) {
        if (por_grupo[g].sign() > 0) {
            d.lineas.push_back({k_grupos[g].cuenta_acumulada, 0, por_grupo[g]});
            total += por_grupo[g];
        }
    }
    // No document when there is nothing to depreciate, as in the first month of the books, when
    // the assets are bought within the month itself.
    if (total.is_zero())
        return true;
    // The debit is known only after the groups are added up, so it is put in front of the credits
    // already there.
    d.lineas.insert(d.lineas.begin(), {c::depreciacion, total, 0});
    if (!escribir(d))
        return false;
    // ultimo_documento_ is still the entry written just above, as no document comes between.
    // Assets bought this month or fully depreciated have a zero share and get no row.
    for (const Activo& a : activos_) {
        if (con_depreciaciones_ && a.del_mes.sign() > 0
            && !exec("INSERT INTO depreciaciones_de_activos (id_depreciacion_de_activo, idf_empresa, idf_activo_fijo, "
                     "idf_periodo_mensual, monto, idf_documento_contable) VALUES (?, ?, ?, ?, ?, ?)",
                     {llave(), empresa_, a.id, periodo_, a.del_mes, ultimo_documento_}))
            return false;
    }
    return true;
}

bool Generador::comercio()
{
    // Writes one act of trade, chosen by a draw from 1 to 100: 28 in 100 are credit sales, 6 cash
    // sales, 3 exports, 5 restocking, 3 expenses, 3 fuel, 22 collections, 27 payments and 3 cash
    // deposits. A branch that finds nothing to do hands over to another, so a document is written
    // in each case and mes can count on progress.
    const std::int64_t r = entre(1, 100);
    if (r <= 28)
        return venta(false);
    if (r <= 34)
        return venta(true);
    if (r <= 37)
        return exportacion();
    // Goods are bought while the stock is under 150,000; above that the purchase becomes an
    // expense, which keeps the stock from piling up.
    if (r <= 42)
        return saldo(c::inventario) < Decimal(150000) ? compra(k_importadora, monto(8000, 40000), fecha()) : compra_de_gastos();
    if (r <= 45)
        return compra_de_gastos();
    if (r <= 48)
        return combustible();
    // When export invoices are open, one collection in six is for them. With none open the second
    // draw is not made.
    if (r <= 70)
        return !cxc_dolares_.empty() && entre(1, 6) == 1 ? cobro_en_dolares() : cobro();
    if (r <= 97) {
        bool hecho = false;
        if (!pago(&hecho))
            return false;
        return hecho || cobro();
    }
    return deposito_de_caja();
}

// Writes one month: the fixed entries, the sale of dollars, random trade up to the month's share
// of lines, and the VAT return. The months must come in order, since each starts from the
// balances, queues and numbers of the one before.
bool Generador::mes(int indice_de_ano, int ano, int m, std::int64_t lineas)
{
    periodo_ = periodos_.value(ano * 100 + m);
    primero_ = QDate(ano, m, 1);
    dias_ = primero_.daysInMonth();
    // The month of the last day written ends there: its days run only up to it.
    const bool completo = !o_.hasta.isValid() || primero_.addDays(dias_ - 1) <= o_.hasta;
    // From here dia and fecha stop at the last day wanted, so the fixed entries planned for later
    // in the month fall on that day.
    if (!completo)
        dias_ = o_.hasta.day();
    con_combustible_ = false;
    // Documents are numbered from 1 within each period; the final count is stored in the period at
    // the end.
    secuencia_ = 0;
    al_empezar_ = lineas_;
    presupuesto_ = lineas;
    // The two irregularities never meet in one month: sales are voided in March and September, and
    // a number is skipped in June of the first year.
    anular_ = m == 3 || m == 9;
    saltar_ = indice_de_ano == 0 && m == 6;
    if (indice_de_ano == 0 && m == 1) {
        // The company starts with its partners' capital and a five-year bank loan in the bank,
        // and goods and petty cash brought in kind.
        Documento d;
        d.fecha = primero_;
        d.tipo = "DEPOSITO";
        d.banco = 0;
        d.valor = Decimal(400000);
        d.numero = QString::number(++deposito_);
        d.descripcion = QStringLiteral("Aporte de capital de los socios y desembolso del préstamo");
        // The 400,000 in the bank is 200,000 of capital and the 200,000 of inicio_del_prestamo_.
        // Changing the loan means changing the deposit and d.valor as well, or the entry no longer
        // balances.
        d.lineas = {{c::banco, 400000, 0}, {c::capital, 0, 200000}, {c::prestamo, 0, inicio_del_prestamo_}};
        Documento e;
        e.fecha = primero_;
        e.tipo = "PARTIDA";
        e.descripcion = QStringLiteral("Partida de apertura: aporte en mercaderías y caja chica");
        e.lineas = {{c::inventario, 200000, 0}, {c::caja_chica, 2000, 0}, {c::capital, 0, 202000}};
        if (!escribir(d) || !escribir(e))
            return false;
    }
    if (!fijos_del_mes(indice_de_ano, ano, m) || !venta_de_dolares())
        return false;
    // The VAT return's entry ends the month; its three lines are kept in the month's share.
    while (lineas_ - al_empezar_ + 3 < lineas) {
        if (!comercio())
            return false;
    }
    // A vehicle runs every month: the chance draw may have bought no fuel. The draws go on as
    // they would have, so the other months of a seed stay as they were.
    if (!con_combustible_) {
        const std::mt19937 siguiente = rng_;
        if (!combustible())
            return false;
        rng_ = siguiente;
    }
    // The VAT return closes a month that has ended.
    if (completo && !formularios(m))
        return false;
    // Leaves in the period the last sequence number used, so that numbering can go on from there.
    return exec("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?", {secuencia_, periodo_});
}

// The month's tax forms document: the VAT return's entry (output VAT against input VAT, the
// difference payable, or input VAT carried forward) with the VAT, ISR-withholding and social
// security forms of the month filled in; they are paid early next month.
bool Generador::formularios(int m)
{
    const Decimal debito = -saldo(c::iva_debito);
    // Input VAT is used only up to the output VAT. Against 12,000 of output, 9,000 of input leaves
    // 3,000 to pay; 15,000 of input uses 12,000, pays nothing and leaves 3,000 in its account for
    // the next month.
    const Decimal credito = std::min(debito, saldo(c::iva_credito));
    const Decimal a_pagar = debito - credito;
    Documento d;
    d.fecha = dia(31);
    d.tipo = "FORMS";
    d.descripcion = QStringLiteral("Liquidación del IVA y formularios de %1").arg(QString::fromUtf8(k_meses[m - 1]));
    if (debito.sign() > 0) {
        d.lineas.push_back({c::iva_debito, debito, 0});
        if (credito.sign() > 0)
            d.lineas.push_back({c::iva_credito, 0, credito});
        if (a_pagar.sign() > 0)
            d.lineas.push_back({c::iva_por_pagar, 0, a_pagar});
    }
    // A month with no output VAT to settle has no lines, and then neither the document nor its
    // forms are written.
    if (d.lineas.empty())
        return true;
    if (!escribir(d))
        return false;
    // Filed early next month, but never after the last day written.
    const auto a_lo_sumo = [this](const QDate& f) { return o_.hasta.isValid() ? std::min(f, o_.hasta) : f; };
    // The document has the month's last day, so ten days later is the 10th of the next month, the
    // day on which fijos_del_mes dates the tax cheque.
    const QDate presentado = a_lo_sumo(d.fecha.addDays(10));
    const QString mes = QStringLiteral("%1%2").arg(d.fecha.year()).arg(m, 2, 10, QLatin1Char('0'));
    // The withholding and social security amounts are the balances owed at the month's end, the
    // same that fijos_del_mes pays in the next month. The row updated is the document just
    // written.
    return exec("UPDATE documentos_contables SET version_cxx = '1', form_iva_fecha = ?, form_iva_numero = ?, "
                "form_iva_valor = ?, form_iva_descr = 'Declaración mensual del IVA', form_isr1_fecha = ?, "
                "form_isr1_numero = ?, form_isr1_valor = ?, form_isr1_descr = 'Retenciones de ISR', form_igss_fecha = ?, "
                "form_igss_numero = ?, form_igss_valor = ?, form_igss_descr = 'Planilla de cuotas IGSS' "
                "WHERE id_documento_contable = ?",
                {presentado, QStringLiteral("2237") + mes, a_pagar, presentado, QStringLiteral("1331") + mes,
                 -saldo(c::retenciones_isr), a_lo_sumo(presentado.addDays(5)), QStringLiteral("IGSS") + mes, -saldo(c::igss),
                 ultimo_documento_});
}

// The year's closing document in its period 13: every income and expense account to zero,
// the net to the year's result.
bool Generador::cierre(int ano)
{
    // Moves the writing to period 13, with its own numbering from 1. periodo_ is left there, and
    // run relies on that to store the balances of the closing period.
    periodo_ = periodos_.value(ano * 100 + 13);
    secuencia_ = 0;
    Documento d;
    d.fecha = QDate(ano, 12, 31);
    d.tipo = "PARTIDA";
    d.origen = origen_cierre_;
    d.descripcion = QStringLiteral("Cierre del año fiscal %1").arg(ano);
    Decimal neto;
    for (const CuentaModelo& m : k_nomenclatura) {
        // Keeps the posting accounts of income, costs and expenses: first digit 4 or more, and the
        // full 13 characters of a number such as 4.1.01.01.001. The accounts above them are
        // shorter and have no lines of their own.
        if (m.cuenta[0] < '4' || std::string_view(m.cuenta).size() < 13)
            continue;
        // Each account gets a line on the side opposite to its balance, which takes it to zero so
        // that the next year starts clean. Accounts already at zero are left out.
        const Decimal s = saldo(m.cuenta);
        if (s.sign() > 0)
            d.lineas.push_back({m.cuenta, 0, s});
        else if (s.sign() < 0)
            d.lineas.push_back({m.cuenta, -s, 0});
        neto += s;
    }
    // neto is debits less credits. Income of 500,000 against 420,000 of costs and expenses gives
    // -80,000, a profit, credited to the year's result; a positive figure is a loss and is
    // debited.
    if (neto.sign() < 0)
        d.lineas.push_back({c::utilidad_del_ejercicio, 0, -neto});
    else if (neto.sign() > 0)
        d.lineas.push_back({c::utilidad_del_ejercicio, neto, 0});
    if (!d.lineas.empty() && !escribir(d))
        return false;
    return exec("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?", {secuencia_, periodo_});
}

// What closing the period stores: each account's balance at its end.
bool Generador::saldos_del_periodo(const QString& periodo)
{
    // The balances in memory cover all history up to the last document written, so this must run
    // right after the period's last document and before the first of the next.
    for (const Cuenta& c : cuentas_) {
        if (c.movida
            && !exec("INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo) VALUES (?, ?, ?, ?)",
                     {empresa_, periodo, c.id, c.saldo}))
            return false;
    }
    // Every earlier period is closed too, so the reports may start from these balances.
    return !con_saldos_al_dia_
        || exec("INSERT INTO saldos_al_dia (idf_periodo_mensual, empresa_del_periodo) VALUES (?, ?)", {periodo, empresa_});
}

bool Generador::saldos_segun_banco()
{
    Decimal saldo;
    // A QHash gives its keys in no fixed order, and the running sum needs the months from first to
    // last.
    QList<int> meses = conciliacion_.keys();
    std::sort(meses.begin(), meses.end());
    for (int mes : std::as_const(meses)) {
        // A month with no reconciled movement adds zero and repeats the balance of the one before,
        // so each reconciliation period gets a row.
        saldo += conciliado_[mes];
        if (!exec("INSERT INTO saldos_segun_banco (idf_empresa, idf_cuentabancaria, idf_periodo_conciliacion, saldo) "
                  "VALUES (?, ?, ?, ?)",
                  {empresa_, bancos_[0], conciliacion_.value(mes), saldo}))
            return false;
    }
    return true;
}

// The order of the steps carries the dependencies: the schema is probed before the writers that
// branch on it, the chart comes before the catalogues that point at it, and years and
// reconciliation periods before the documents that look them up. *r is filled only when the whole
// run has worked, and r may be null.
bool Generador::run(GeneradorDeLibros::Resultado* r)
{
    const int anos = std::max(1, o_.anos);
    const int primero = o_.ano_inicial > 0 ? o_.ano_inicial : rt::Clock::today().year() - (anos - 1);
    con_saldos_segun_banco_ = tiene_columna("saldos_segun_banco", "saldo");
    con_saldos_al_dia_ = tiene_columna("saldos_al_dia", "empresa_del_periodo");
    con_lados_ = tiene_columna("tipos_de_documento", "lado_cxx");
    con_depreciaciones_ = tiene_columna("depreciaciones_de_activos", "monto");
    // The PUC is every company's: a company file does not carry it, so a generated company
    // maps its accounts only where asked.
    con_puc_ = o_.puc && tiene_columna("cuentas_contables", "idf_cuenta_puc") && tiene_columna("cuentas_puc", "orden");
    if (!empresa() || !nomenclatura() || !catalogos() || !periodos_de_conciliacion())
        return false;
    // Gives every user already in usuarios the right on the new company, with one INSERT from a
    // SELECT.
    if (!exec("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) SELECT CAST(? AS VARCHAR(40)), id_usuario, '9' FROM usuarios",
              {empresa_}))
        return false;
    // The periods' sums are made once from the lines at the end, not line by line.
    const bool con_movimientos = tiene_columna("movimientos_de_periodos", "debe");
    // A context variable of USER_TRANSACTION lasts until the transaction ends, so it is seen by
    // what this transaction does and by no other. It is cleared after the sums are made, below.
    if (con_movimientos && !exec("EXECUTE BLOCK AS DECLARE x INTEGER; BEGIN x = RDB$SET_CONTEXT('USER_TRANSACTION', 'MOVIMIENTOS_AL_FINAL', 'S'); END", {}))
        return false;
    // The years are created together beforehand, and the last is the one whose months stay open.
    for (int a = 0; a < anos; ++a) {
        if (!ano_fiscal(primero + a, a == anos - 1))
            return false;
    }
    std::int64_t meses = std::int64_t(anos) * 12;
    // Counts the months from the first January to the one of the last day, both included: with two
    // years of books and a last day in June of the second, 12 + 6 = 18. A last day before the
    // books gives 0 and one after them gives the full count.
    if (o_.hasta.isValid())
        meses = std::clamp<std::int64_t>((o_.hasta.year() - primero) * 12 + o_.hasta.month(), 0, meses);
    // The division by meses stands inside the loop, so a count of zero months never reaches it.
    // 1,000 lines over 12 months give 83 each and 4 left over, so the first four months get 84.
    for (std::int64_t i = 0; i < meses; ++i) {
        const int a = int(i / 12);
        const int m = int(i % 12) + 1;
        const bool cerrado = a < anos - 1;
        // Spread the lines evenly; the remainder goes to the first months.
        const std::int64_t parte = o_.lineas / meses + (i < o_.lineas % meses ? 1 : 0);
        // The balances of a closed year's month are stored here, before the next month's documents
        // change them.
        if (!mes(a, primero + a, m, parte) || (cerrado && !saldos_del_periodo(periodo_)))
            return false;
        // December is stored before the closing empties the income and expense accounts, so its
        // row shows the year's figures. cierre has moved periodo_ to the closing period, and the
        // second call stores the balances after it.
        if (cerrado && m == 12 && (!cierre(primero + a) || !saldos_del_periodo(periodo_)))
            return false;
    }
    if (con_saldos_segun_banco_ && !saldos_segun_banco())
        return false;
    // The sums are rebuilt from the lines now that they are all in, and only then is the variable
    // set to NULL, which removes it.
    if (con_movimientos
        && (!exec("EXECUTE PROCEDURE pr_rehacer_movimientos (?)", {empresa_})
            || !exec("EXECUTE BLOCK AS DECLARE x INTEGER; BEGIN x = RDB$SET_CONTEXT('USER_TRANSACTION', 'MOVIMIENTOS_AL_FINAL', NULL); END", {})))
        return false;
    if (r) {
        r->id_empresa = empresa_;
        r->documentos = documentos_;
        r->lineas = lineas_;
    }
    return true;
}

} // namespace

// Appends the modulus 11 check digit. base must hold digits only, since digitValue gives -1 for
// other characters; catalogos keeps CF away from here for that reason.
QString GeneradorDeLibros::nit_con_digito(const QString& base)
{
    int suma = 0;
    // The weights go down to 2 at the last digit. For 1234567 they run from 8 to 2: 8 + 14 + 18 +
    // 20 + 20 + 18 + 14 = 112.
    for (qsizetype i = 0; i < base.size(); ++i)
        suma += base[i].digitValue() * int(base.size() + 1 - i);
    // 112 leaves 2 over 11, so the digit is 9 and the result 1234567-9. The outer remainder turns
    // an 11 into 0, and 10, which has no single digit, is written K.
    const int digito = (11 - suma % 11) % 11;
    return base + u'-' + (digito == 10 ? QStringLiteral("K") : QString::number(digito));
}

// Builds the books inside the caller's transaction and issues neither COMMIT nor ROLLBACK itself,
// so after false the rows written so far are still pending there. resultado is filled before the
// index statistics are refreshed, so it should be read only when true comes back. error and
// resultado may both be null.
bool GeneradorDeLibros::generar(rt::Transaction& tr, const Opciones& opciones, QString* error, Resultado* resultado)
{
    Generador g(tr, opciones);
    // Fresh books change every index's figures; they take effect at the caller's COMMIT.
    if (g.run(resultado) && qz_estadisticas_de_indices(tr, &g.error))
        return true;
    // A step can fail without leaving a message, and the caller then gets the general text instead
    // of an empty one.
    if (error)
        *error = g.error.isEmpty() ? QStringLiteral("No se pudo generar la empresa") : g.error;
    return false;
}

} // namespace qz
