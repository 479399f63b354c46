#pragma once
// Run-time values the page passes to a report: the "#"-separated name/value
// text, and where its values go in the loaded form (servlet parameters,
// argument values, data-source names, local data texts, SQL texts).

#include <memory>

#include "db/DataContext.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/PathConfinement.h"
#include "repository/CReportForm.h"

using ParameterMap = CMap<CString, CString>;

// name#value#name#value...; quoted values may hold '#', two U+0008 stand for
// a '#' of the value, and a quoted "LDfile"/"LRfile" value is replaced by the
// text of the file or URL it names.
std::unique_ptr<ParameterMap> ParseParameterString(DataContext& context, const CString& text);

// The text of a parameter file or URL, parsed; null when it cannot be read.
std::unique_ptr<ParameterMap> ReadParameterFile(DataContext& context, const CString& source,
                                                bool deleteAfterRead);

// The text of a local file or an http(s) URL; empty when it cannot be read,
// when the file lies outside the folders the user allows, or the URL has any
// other scheme. With `deleteAfterRead` the file read is deleted only when
// MayDeleteAfterRead allows it. A file's byte-order mark is no part of its
// text; a file that is not in the declared character set (a dbcharset such
// as "UTF-8"), or holds bytes no encoding reads, is read as far as it can be
// and the context's warning says so.
CString ReadTextSource(DataContext& context, const CString& source, bool deleteAfterRead,
                       const CString& declaredCharset = CString());

// The folders from which the page may name files to read: the context's
// readable folders, or the user's config when it names none.
platform::PathConfinement GetReadableFolders(const DataContext& context);

// True when the page's data may have the file it named deleted once read: it
// lies in the control's work folder when the context names one, else in the
// app-data or private temp folder (PathConfinement::ForDeletion), and that
// check reaches the very folder `file` holds open.
bool MayDeleteAfterRead(const DataContext& context, const platform::ConfinedPath& file);
// The same for the work folder a context's settings name (empty: the
// app-data and private temp folders).
bool MayDeleteAfterRead(const CString& workFolder, const platform::ConfinedPath& file);

// Warns of every name of the data texts that is the id of no query (SQL
// definition or meta SQL definition) and no data source of the form: its
// data would be dropped without a word. The warning lists the ids the form
// has, and points to one that differs only in letter case.
void WarnOfUnknownDataTextNames(const DataContext& context, const CReportForm& form,
                                const ParameterMap* parameters);

void SetServletParameters(CReportForm& form, const ParameterMap* parameters);

// Data sources: the form's DB infos or UDS infos. `wholeName`: the
// data-source name the control holds for all data sources (empty when none).
template <class Map>
void AssignDataSourceNames(CReportForm& form, Map* dataSources, const ParameterMap* parameters,
                           const CString& wholeName);
template <class Map>
void AssignFileDataTexts(CReportForm& form, Map* dataSources, const ParameterMap* parameters);
template <class Map>
void AssignDataTexts(CReportForm& form, Map* dataSources, const ParameterMap* parameters);

// Every query whose data text came from a file (by its own id or its data
// source's) learns that file's name, for the messages about its data.
void NameDataFiles(CReportForm& form, const std::map<CString, CString>& files);

void ApplySqlTextOverrides(CReportForm& form, const ParameterMap* texts);
