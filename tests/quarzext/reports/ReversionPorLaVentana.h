#pragma once

#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "queries/w_consulta_y_reversion_de_documentos.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>

// "Revertir" on a document, as the accountant does it in "Consulta y reversión": its type and
// number, the reversal's date, "Revertir" and Yes to the question. The question's text.
inline QString revertir_por_la_ventana(rt::Transaction& tr, const QString& documento, const QDate& fecha)
{
    QString tipo;
    QString numero;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT t.nombre_corto, d.numero FROM documentos_contables d JOIN tipos_de_documento t "
                                            "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.id_documento_contable = ?"),
                             {documento}, {tipo, numero}),
              0);
    auto* w = dynamic_cast<w_consulta_y_reversion_de_documentos*>(rt::Window::open(QStringLiteral("w_consulta_y_reversion_de_documentos")));
    if (!w) {
        ADD_FAILURE() << "the window opens";
        return {};
    }
    w->ddlb_tipo()->setCurrentIndex(w->ddlb_tipo()->findText(tipo));
    w->sle_numero()->setText(numero);
    const int filas = w->of_buscar();
    // Another document of the type may bear the same number: the row of this one.
    EXPECT_GT(w->dw_1()->set_row(w->dw_1()->find(QStringLiteral("id_documento_contable = '%1'").arg(documento), 1, filas)), 0)
        << tipo.toStdString() << " " << numero.toStdString();
    w->em_fecha()->setDate(fecha);
    rt::testing::Answers usuario;
    usuario.box(1).box(1);
    rt::testing::User::click(*w, QStringLiteral("pb_revertir"));
    EXPECT_TRUE(usuario.all_used());
    w->close();
    return usuario.boxes().value(0).text;
}
