#include "export/PDF/PdfAcroForm.h"

PdfAcroForm::PdfAcroForm(PdfWriter* writer) : m_writer(writer) {}

PdfAcroForm::PdfAcroForm(const PdfAcroForm& other)
    : PdfDictionary(other), m_writer(other.m_writer), m_fieldList(other.m_fieldList),
      m_formFlags(other.m_formFlags) {}
