/*
 * Plays the person at the report parameter window. A test queues its forms with `aceptar` and
 * `cancelar`, and each opening of `wp_basica` takes the next one in order. The answer builds a
 * real form, lets the set of parameters work on it, records what it shows, types the queued values
 * and has the set read them back. Other windows go to the base class.
 */
#pragma once

#include "core/Application.h"
#include "core/MessageObject.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "reports/n_definicion_de_reporte.h"
#include "services/n_parametros_de_reportes.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <deque>

// The form's definition and the record in `vistos` are both made from this list, so a column
// absent here is neither shown nor recorded.
inline const QStringList k_columnas_del_formulario = {
    "ano", "sucursal", "grupo1", "periodo_inicio", "periodo_final", "categoria", "documento", "documento_contable",
    "cuentabancaria", "moneda", "libro", "nivel", "grupo_de_empresas", "titulo", "usuario", "empresa",
    "cuenta_inicial", "cuenta_final", "nit", "fecha_inicio", "fecha_final", "archivo", "cxx"};

// A user at the parameter window: the set builds the form, the form starts from its defaults
// and the set's initial values, the user types what is given and accepts (or cancels).
class UsuarioDeParametros : public rt::testing::Answers {
public:
    // Values typed, by column name; an empty text clears the column to null, while a column not
    // named keeps its initial value.
    struct Forma {
        QMap<QString, QString> tecleado;
        bool cancelar = false;
    };
    // Initial values by column, read when the form is built, so they must be set before the window
    // opens.
    QMap<QString, QString> por_defecto;
    // What each form showed when it opened, column by column.
    QList<QMap<QString, QString>> vistos;

    UsuarioDeParametros& aceptar(QMap<QString, QString> tecleado = {})
    {
        formas_.push_back(Forma{std::move(tecleado), false});
        return *this;
    }
    UsuarioDeParametros& cancelar()
    {
        formas_.push_back(Forma{{}, true});
        return *this;
    }
    // True once each queued form has been opened, for a test to check at its end.
    bool formas_usadas() const { return formas_.empty(); }

    bool answer_response_window(const rt::ResponseRequest& r) override
    {
        if (r.class_name.compare(QLatin1String("wp_basica"), Qt::CaseInsensitive) != 0)
            return Answers::answer_response_window(r);
        rt::MessageObject& m = rt::Application::instance().message();
        // Emptied before anything can return, so a cancelled form leaves no set behind in the
        // message.
        m.clear();
        auto* conjunto = dynamic_cast<n_parametros_de_reportes*>(r.parm.to_object());
        if (formas_.empty() || !conjunto) {
            ADD_FAILURE() << "wp_basica sin respuesta preparada";
            return true;
        }
        // Copied, not referenced: the next line removes the element from the queue.
        const Forma f = formas_.front();
        formas_.pop_front();
        rt::DataStore forma;
        forma.create(definicion_de_la_forma());
        conjunto->of_construir_formulario(forma);
        // Inserted after the set has worked on the form, because a new row takes the initial
        // values the columns have at that moment.
        forma.insert_row(0);
        QMap<QString, QString> visto;
        for (const QString& c : k_columnas_del_formulario)
            visto.insert(c, forma.get_item_string(1, c));
        vistos << visto;
        if (f.cancelar)
            return true;
        // The column's type decides how the text is turned into a value: "3" becomes an integer in
        // a number column, "2030-01-31" a date in a date column, and the same texts stay texts in
        // the others.
        for (auto it = f.tecleado.begin(); it != f.tecleado.end(); ++it) {
            const QString tipo = n_definicion_de_reporte::tipo_de_columna_del_formulario(it.key());
            forma.set_item(1, it.key(),
                           it.value().isEmpty() ? rt::Value()
                           : tipo == u"number"  ? rt::Value(std::int32_t(it.value().toInt()))
                           : tipo == u"date"    ? rt::Value(QDate::fromString(it.value(), Qt::ISODate))
                                                : rt::Value(it.value()));
        }
        // The set takes the typed values first, then goes back to the caller in both of the
        // message's object fields.
        conjunto->of_leer_valores(forma);
        m.power_object_parm = rt::Value(static_cast<rt::Object*>(conjunto));
        m.object_parm = conjunto;
        return true;
    }

private:
    std::shared_ptr<rt::DwDefinition> definicion_de_la_forma() const
    {
        QJsonArray columnas, objetos;
        for (const QString& c : k_columnas_del_formulario) {
            const QString tipo = n_definicion_de_reporte::tipo_de_columna_del_formulario(c);
            columnas.append(QJsonObject{{"name", c}, {"dbname", c},
                                        {"type", tipo == u"number" ? "long" : tipo == u"date" ? "date" : "char(60)"},
                                        {"initial", por_defecto.value(c)}});
            objetos.append(QJsonObject{{"type", "text"}, {"name", "t_" + c}, {"band", "detail"}, {"text", c}});
        }
        const QJsonObject o{{"name", "d_forma_de_prueba"}, {"style", "freeform"}, {"columns", columnas},
                            {"objects", objetos}};
        return rt::DwDefinition::from_json(QJsonDocument(o).toJson());
    }
    std::deque<Forma> formas_;
};

