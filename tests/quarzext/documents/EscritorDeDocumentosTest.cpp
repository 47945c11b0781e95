/*
 * Runs the accounting document writer against a database, through its two operations on documents,
 * escribir and borrar. Both work inside the transaction they are given and answer with an empty
 * string on success or with a Spanish message for the user, so each test then commits or rolls
 * back itself. The fixture supplies that transaction, a document ready to save and the keys of
 * companies, periods and accounts. What the tests share is the period's row: its open flag decides
 * whether a document may be written, its counter gives the document its number, and the lock on it
 * makes stations take turns. Tests with two stations open a second connection and depend on the
 * exact order of saves, commits and rollbacks.
 */
#include "LibrosDeDocumentos.h"

#include "db/Transaction.h"

#include <functional>
#include <atomic>
#include <thread>

using Escritor = qz::EscritorDeDocumentos;
using EscritorDeDocumentos = LibrosDeDocumentos;

// Each case takes a fresh, sound document, spoils one thing and compares the exact message. Sound
// cases must add one document and move the counter by one; refused ones must leave both as they
// were.
TEST_F(EscritorDeDocumentos, ChecksEachDocumentAndWritesOnlySoundOnes)
{
    // The closing period has to be open, or its two cases would stop at the closed-period message
    // before reaching the date rule. It is committed because the rollback after each refused case
    // would otherwise undo it.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {cierre}), 0);
    ASSERT_EQ(tr().commit(), 0);
    const struct Caso {
        const char* nombre;
        // A std::function rather than a plain function pointer, because some cases capture the
        // fixture to reach its keys.
        std::function<void(Escritor::Documento&)> cambio;
        const char* error; // "" when written
    } casos[] = {
        {"balanced", [](Escritor::Documento&) {}, ""},
        {"unbalanced", [](Escritor::Documento& d) { d.lineas[1].haber = rt::Decimal(90); },
         "El documento no cuadra: debe 100.00, haber 90.00."},
        {"zero", [](Escritor::Documento& d) { d.lineas[0].debe = 0; d.lineas[1].haber = 0; },
         "La línea 1 no tiene monto ni en el debe ni en el haber."},
        {"both sides on one line", [](Escritor::Documento& d) { d.lineas[0].haber = rt::Decimal(5); d.lineas[1].haber = rt::Decimal(95); },
         "La línea 1 tiene monto en el debe y en el haber: cada línea va a un solo lado."},
        {"three decimals", [](Escritor::Documento& d) { d.lineas[0].debe = rt::Decimal::from_scaled(100005, 3); d.lineas[1].haber = d.lineas[0].debe; },
         "La línea 1 tiene un monto con más de dos decimales."},
        {"negative", [](Escritor::Documento& d) { d.lineas[0].debe = rt::Decimal(-100); d.lineas[1].debe = rt::Decimal(-100); d.lineas[1].haber = 0; },
         "La línea 1 tiene un monto negativo o que no es un número."},
        {"header account", [this](Escritor::Documento& d) { d.lineas[0].idf_cuenta_contable = caja_padre; },
         "La cuenta 1.1.01.01 de la línea 1 tiene subcuentas: los montos van en sus subcuentas."},
        {"another company's account", [this](Escritor::Documento& d) { d.lineas[1].idf_cuenta_contable = caja_otra; },
         "La cuenta de la línea 2 no es de la empresa."},
        {"another company's type", [this](Escritor::Documento& d) {
             // Any type of the other company will do; MIN just picks one that exists, so the
             // refusal is about ownership and not about a missing key.
             d.idf_tipo_de_documento = texto(QStringLiteral("SELECT MIN(id_tipo_de_documento) FROM tipos_de_documento WHERE idf_empresa = ?"), {otra});
         },
         "El tipo de documento no es de la empresa."},
        {"closed period", [this](Escritor::Documento& d) { d.idf_periodo_mensual = febrero; d.fecha = QDate(ano, 2, 3); },
         "El período «Febrero de %1» está cerrado: no se pueden grabar ni cambiar sus documentos."},
        {"date outside the period", [this](Escritor::Documento& d) { d.fecha = QDate(ano, 2, 1); },
         "La fecha 01/02/%1 no es del período «Enero de %1»."},
        {"period 13 on its date", [this](Escritor::Documento& d) { d.idf_periodo_mensual = cierre; d.fecha = QDate(ano, 12, 31); }, ""},
        {"period 13 on another day", [this](Escritor::Documento& d) { d.idf_periodo_mensual = cierre; d.fecha = QDate(ano, 12, 30); },
         "La fecha 30/12/%1 no es del período «Cierre de %1»."},
        {"another company's period", [this](Escritor::Documento& d) {
             d.idf_periodo_mensual = texto(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM periodos_mensuales WHERE idf_empresa = ?"), {otra});
         },
         "El período del documento no es de la empresa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escritor::Documento d = documento();
        c.cambio(d);
        // Both figures are read after the change, since some cases move the document to another
        // period and its own counter is the one to compare.
        const std::int64_t antes = documentos(d.idf_periodo_mensual);
        const std::int64_t contador_antes = contador(d.idf_periodo_mensual);
        const QString error = Escritor(tr()).escribir(d);
        // replace leaves a message without %1 as it is, where arg would warn about a missing place
        // marker. It also fills both marks in the messages that name the year twice.
        EXPECT_EQ(error, QString::fromUtf8(c.error).replace(QStringLiteral("%1"), QString::number(ano)));
        if (error.isEmpty()) {
            ASSERT_EQ(tr().commit(), 0);
            EXPECT_EQ(documentos(d.idf_periodo_mensual), antes + 1);
            EXPECT_EQ(contador(d.idf_periodo_mensual), contador_antes + 1);
            // The writer puts the number it assigned back into the document, as it does the key
            // used in the queries below.
            EXPECT_EQ(d.secuencia_mes_fiscal, contador_antes + 1);
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ? "
                                            "AND idf_empresa = ?"),
                             {d.id_documento_contable, demo}),
                      2);
            EXPECT_EQ(texto(QStringLiteral("SELECT o.nombre_corto FROM documentos_contables d JOIN origenes_de_documentos o "
                                           "ON o.id_origen_de_documento = d.idf_origen_de_documento WHERE d.id_documento_contable = ?"),
                            {d.id_documento_contable}),
                      QStringLiteral("MANUAL"));
        } else {
            // Ends the transaction of the refused save, so the counts below show what is stored
            // and the next case starts without its locks.
            tr().rollback();
            EXPECT_EQ(documentos(d.idf_periodo_mensual), antes) << "nothing written";
            EXPECT_EQ(contador(d.idf_periodo_mensual), contador_antes);
        }
    }
    // Two cases are written, "balanced" and "period 13 on its date", so a count of 1 shows that
    // the second save found the origin made by the first.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM origenes_de_documentos WHERE idf_empresa = ? AND nombre_corto = 'MANUAL' "
                                    "AND sistema = 'S'"),
                     {demo}),
              1)
        << "the origin is made once and reused";
}

TEST_F(EscritorDeDocumentos, EditsAndDeletesOnlyInAnOpenPeriod)
{
    Escritor::Documento d = documento();
    ASSERT_EQ(Escritor(tr()).escribir(d), QString());
    ASSERT_EQ(tr().commit(), 0);
    const int numero = d.secuencia_mes_fiscal;

    // An edit keeps the number and replaces the lines.
    d.lineas = {{.idf_cuenta_contable = caja, .debe = 60}, {.idf_cuenta_contable = caja, .debe = 40}, {.idf_cuenta_contable = ventas, .haber = 100}};
    d.descripcion = QStringLiteral("Venta corregida");
    // The first save left the key in d, so writing the same document again is an edit and not a
    // second insert. The new lines still balance: 60 + 40 against 100.
    ASSERT_EQ(Escritor(tr()).escribir(d), QString());
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(d.secuencia_mes_fiscal, numero);
    // Three and not five: the two lines of the first save are gone.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {d.id_documento_contable}), 3);
    EXPECT_EQ(texto(QStringLiteral("SELECT descripcion FROM documentos_contables WHERE id_documento_contable = ?"), {d.id_documento_contable}),
              QStringLiteral("Venta corregida"));

    // Once its period is closed, neither an edit nor a delete goes through.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {enero}), 0);
    // Committed before the refused calls, because the rollback after each of them would open the
    // period again.
    ASSERT_EQ(tr().commit(), 0);
    const QString cerrado = QStringLiteral("El período «Enero de %1» está cerrado: no se pueden grabar ni cambiar sus documentos.").arg(ano);
    d.descripcion = QStringLiteral("Otra vez");
    EXPECT_EQ(Escritor(tr()).escribir(d), cerrado);
    tr().rollback();
    EXPECT_EQ(Escritor(tr()).borrar(demo, d.id_documento_contable), cerrado);
    tr().rollback();
    // The period is still closed here, yet the answer is that there is no such document: the
    // company is matched before the period is looked at.
    EXPECT_EQ(Escritor(tr()).borrar(otra, d.id_documento_contable), QStringLiteral("No se encontró el documento.")) << "another company's key";
    tr().rollback();

    // Left uncommitted on purpose: the delete runs in the same transaction and already sees the
    // period open. The commit below stores both.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {enero}), 0);
    ASSERT_EQ(Escritor(tr()).borrar(demo, d.id_documento_contable), QString());
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {d.id_documento_contable}), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = ?"), {d.id_documento_contable}), 0);
}

// Voided as the tax forms void (lines gone, state "N"): the writer never gives it lines again,
// so the closings, which add up lines, and the reports, which leave voided documents out, agree.
TEST_F(EscritorDeDocumentos, AVoidedDocumentIsNeverWrittenAgain)
{
    Escritor::Documento d = documento();
    ASSERT_EQ(Escritor(tr()).escribir(d), QString());
    // Voids the document by plain SQL in the same transaction as its save. The copy in d keeps its
    // balanced lines and its period is open, so only the stored state can make the writer refuse
    // it.
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {d.id_documento_contable}), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                           {d.id_documento_contable}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(Escritor(tr()).escribir(d), QStringLiteral("El documento está anulado: no se puede cambiar ni volver a tener líneas."));
    tr().rollback();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {d.id_documento_contable}), 0);
}

// Needs no database, so it is a plain TEST. The number is trimmed, prefixed with "R-" and cut to
// 30 characters: the 30-digit original keeps its first 28 digits after the prefix. An empty number
// stays empty instead of becoming a bare "R-", and reversing a reversal adds a second prefix.
TEST(NumeroDeReversion, MarksTheOriginalsNumberWithinTheColumn)
{
    const struct {
        const char* original;
        const char* reversion;
    } casos[] = {
        {"100", "R-100"},
        {" F5-86808 ", "R-F5-86808"},
        {"R-100", "R-R-100"},
        {"", ""},
        {"123456789012345678901234567890", "R-1234567890123456789012345678"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Escritor::numero_de_reversion(QString::fromLatin1(c.original)), QString::fromLatin1(c.reversion)) << c.original;
}

// Another station closes the period while this one saves: the save waits for the close or
// fails cleanly, and no document ever lands in the closed period.
TEST_F(EscritorDeDocumentos, AClosingOnAnotherStationAndASaveNeverMeetInAClosedPeriod)
{
    std::unique_ptr<rt::Transaction> otra_estacion = conexion.database().connect();
    ASSERT_NE(otra_estacion, nullptr);
    otra_estacion->lock_timeout = 1;
    otra_estacion->rollback(); // the time-out applies from the next transaction
    // The short time-out is needed on both sides, as each station takes a turn at waiting for the
    // other.
    tr().lock_timeout = 1;
    tr().rollback();
    const QString cerrar = QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?");
    const std::int64_t antes = documentos(enero);

    // The save holds the period: the closing waits, and gives up after its time-out.
    Escritor::Documento primero = documento();
    ASSERT_EQ(Escritor(tr()).escribir(primero), QString());
    // The save above is not committed yet, so its lock on the period's row is what this update
    // runs into.
    EXPECT_EQ(otra_estacion->execute(cerrar, {enero}), -1);
    EXPECT_EQ(otra_estacion->sql_db_code(), -913) << otra_estacion->sql_err_text().toStdString();
    otra_estacion->rollback();
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(documentos(enero), antes + 1) << "saved while the period was open";

    // The closing holds the period: the save waits, then fails and writes nothing.
    ASSERT_EQ(otra_estacion->execute(cerrar, {enero}), 0);
    // The closing is not committed at this point, so the message must be about the other user and
    // not about a closed period.
    Escritor::Documento segundo = documento();
    const QString error = Escritor(tr()).escribir(segundo);
    EXPECT_EQ(error, QStringLiteral("Otro usuario está guardando en el mismo período; intente de nuevo."));
    tr().rollback();
    ASSERT_EQ(otra_estacion->commit(), 0);
    EXPECT_EQ(documentos(enero), antes + 1);

    // Once closed, a save is refused by the period's name.
    Escritor::Documento tercero = documento();
    EXPECT_EQ(Escritor(tr()).escribir(tercero),
              QStringLiteral("El período «Enero de %1» está cerrado: no se pueden grabar ni cambiar sus documentos.").arg(ano));
    tr().rollback();
    EXPECT_EQ(documentos(enero), antes + 1);
    // Raises the time-out again; the rollback makes it take effect, as it applies from the next
    // transaction.
    tr().lock_timeout = 10;
    tr().rollback();
}

// Two stations save into one period at once: the second waits for the first and is then
// numbered after it, whether the first held the period's counter alone or also created the
// document origin both use for the first time. (Whether the second one is already waiting
// when the first commits is the machine's business; the outcome is the same. The server test
// of many stations makes them meet for sure.)
TEST_F(EscritorDeDocumentos, SavesOfTwoStationsIntoOnePeriodQueueAndBothGoThrough)
{
    std::unique_ptr<rt::Transaction> segunda = conexion.database().connect();
    ASSERT_NE(segunda, nullptr);
    for (const QString& origen : {Escritor::k_manual, Escritor::k_reversion}) {
        SCOPED_TRACE(origen.toStdString());
        // Read anew in each round, because the round before moved the counter by two.
        const std::int64_t contador_antes = contador(enero);
        Escritor::Documento primero = documento();
        primero.origen = origen;
        ASSERT_EQ(Escritor(tr()).escribir(primero), QString());

        Escritor::Documento segundo = documento(rt::Decimal(7));
        segundo.origen = origen;
        // A starting text that is not empty, so the check below fails if the thread never got as
        // far as saving.
        QString error_segundo = QStringLiteral("sin correr");
        std::atomic<bool> empezo = false;
        // The thread reports through error_segundo and works only on its own connection and
        // document. The test reads these again only after the join, so just the start flag has to
        // be atomic.
        std::thread estacion([&] {
            empezo = true;
            error_segundo = Escritor(*segunda).escribir(segundo);
            if (error_segundo.isEmpty() && segunda->commit() != 0)
                error_segundo = segunda->sql_err_text();
        });
        while (!empezo)
            std::this_thread::yield();
        // The result is kept and checked after the join: a failing ASSERT returns from the test at
        // once, and destroying a thread that was not joined ends the whole program.
        const int confirmado = tr().commit();
        estacion.join();
        ASSERT_EQ(confirmado, 0);
        EXPECT_EQ(error_segundo, QString());
        // With the counter at 7, the first save gets 8, the second 9, and the counter ends at 9.
        EXPECT_EQ(primero.secuencia_mes_fiscal, contador_antes + 1);
        EXPECT_EQ(segundo.secuencia_mes_fiscal, contador_antes + 2);
        EXPECT_EQ(contador(enero), contador_antes + 2);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM origenes_de_documentos WHERE idf_empresa = ? AND nombre_corto = ?"),
                         {demo, origen}),
                  1);
    }
}

// A lock that does not come free within the time-out reaches the user in Spanish, and the
// save can be made again once the other station is done.
TEST_F(EscritorDeDocumentos, ALockHeldTooLongIsToldInSpanish)
{
    std::unique_ptr<rt::Transaction> otra_estacion = conexion.database().connect();
    ASSERT_NE(otra_estacion, nullptr);
    tr().lock_timeout = 1;
    tr().rollback();
    // Sets the name to itself: nothing changes, but the row stays locked until this station
    // commits. The period remains open, so the later retry can succeed.
    ASSERT_EQ(otra_estacion->execute(QStringLiteral("UPDATE periodos_mensuales SET nombre = nombre WHERE id_periodo_mensual = ?"), {enero}), 0);
    Escritor::Documento d = documento();
    EXPECT_EQ(Escritor(tr()).escribir(d), QStringLiteral("Otro usuario está guardando en el mismo período; intente de nuevo."));
    tr().rollback();
    ASSERT_EQ(otra_estacion->commit(), 0);
    Escritor::Documento otra_vez = documento();
    EXPECT_EQ(Escritor(tr()).escribir(otra_vez), QString());
    ASSERT_EQ(tr().commit(), 0);
    tr().lock_timeout = 10;
    tr().rollback();
}

// A counter left behind a number in use (written by hand, or brought in by a company import)
// does not stop the next save: it takes the number after the highest.
TEST_F(EscritorDeDocumentos, ACounterBehindANumberInUseMovesPastIt)
{
    const std::int64_t antes = contador(enero);
    Escritor::Documento a_mano = documento();
    ASSERT_EQ(Escritor(tr()).escribir(a_mano), QString());
    // With the counter at 4, the save gets 5; this moves the document to 7, and the next update
    // brings the counter to 7 as well, so the two agree at first.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = ? WHERE id_documento_contable = ?"),
                           {std::int32_t(antes + 3), a_mano.id_documento_contable}),
              0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?"),
                           {std::int32_t(antes + 3), enero}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    // As an import leaves it: the period's counter behind the number in use.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = ? WHERE id_documento_contable = ?"),
                           {std::int32_t(antes + 4), a_mano.id_documento_contable}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    Escritor::Documento siguiente = documento();
    EXPECT_EQ(Escritor(tr()).escribir(siguiente), QString());
    // In the same example the document now holds 8 and the counter still says 7. The next number
    // would be 8, which is taken, so the save must get 9.
    EXPECT_EQ(siguiente.secuencia_mes_fiscal, antes + 5);
    ASSERT_EQ(tr().commit(), 0);
    // The counter has to catch up too, or the following save would meet the same numbers in use
    // again.
    EXPECT_EQ(contador(enero), antes + 5);
}
