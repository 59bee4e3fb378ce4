// The rich-text model in and out of a Qt text document, at the widget
// boundary like every other text.
#pragma once

#include <QTextCursor>
#include <QTextDocument>
#include <mfc/richtext.h>

namespace afx {

// The part of the document between two positions.
richtext::Document ModelOf(const QTextDocument& document, int from, int to);
richtext::Document ModelOf(const QTextDocument& document);

// Inserts the model at the cursor (replacing its selection); the first
// paragraph joins the cursor's block, which takes its format only when
// takeFirstFormat says so.
void InsertModel(QTextCursor& cursor, const richtext::Document& model, bool takeFirstFormat);

} // namespace afx
