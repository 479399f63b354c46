#pragma once
// What the command line reads from its own arguments and from the files a
// person names there, before the report control is involved: the export
// format an output name implies, the --database and --data forms, and the
// checks of a definition that let a message name the person's own file and
// say what is wrong with it.

#include <string>
#include <vector>

namespace host_cli {

// The export format an output file's extension implies ("" when none does).
std::string FormatForExtension(const std::string& path);

// The extension of a file name (from its last "."), "" when it has none.
std::string ExtensionOf(const std::string& path);

// --database as the control takes it: a provider and its data source, and a
// user and password a URI carries. Forms: SQLite3:<file>,
// PostgreSQL:<host>[:<port>]/<database>, PostgreSQL:Server=...;Port=...,
// ODBC:<connection string>, postgresql://[user[:password]@]host[:port]/database[?key=value&...].
struct DatabaseOption {
    std::string provider;
    std::string source;
    std::string user;
    std::string password;
    // The database is a file (SQLite): its path, made absolute.
    std::string file;
};
// Empty when the value is one of the forms; else what is wrong with it.
std::string ParseDatabaseOption(const std::string& value, DatabaseOption& out);

// One --data: the query it is for ("" for the report's only query) and the
// file, or a data-source text of the control's own form (ID#"LRfile:...").
struct DataOption {
    std::string query;
    std::string file;
    std::string sourceText;
    bool xml = false;
};
// Empty when the value is one of the forms; else what is wrong with it.
std::string ParseDataOption(const std::string& value, DataOption& out);

// The local files a data-source text names ("LRfile:<path>", and
// "LDfile:<path>", read and then deleted), each up to the next '"' or '#':
// a relative one is made absolute from the current folder, as every path of
// the command line is (the run itself reads from the definition's folder),
// and each is added to `files`.
std::string AbsoluteLocalFileNames(const std::string& text, std::vector<std::string>& files);

// What a definition file is.
enum class DefinitionKind { Report, Zrf };

// Checks the file named by --report as its owner would: empty when it can
// be run, with its kind; else a sentence naming the file and what is wrong
// (not found, a folder, not readable, empty, not a report definition).
std::string CheckDefinition(const std::string& path, DefinitionKind& kind);

// The ids of the queries a definition declares (<SQLInfo id="...">), in
// order.
std::vector<std::string> QueryIdsOf(const std::string& definitionText);

// A message of the control as a sentence for the person: the file and line
// frame of an internal message is left out, and a bare COM code explained.
std::string CleanControlMessage(const std::string& text);

// The text an XML data-set file holds as the control takes it: without a
// byte-order mark and without its own XML declaration.
std::string XmlDatasetText(const std::string& fileText);

// Which file decides what reports and pages may read and write, and the
// folders it allows: "<file>, which allows <folder>, <folder>".
std::string AllowedFoldersNote();

// A message of the control that a file may not be written at a path, with
// why the allowed folders refuse that path and which file decides; any
// other message as it is.
std::string ExplainRefusedWrite(const std::string& message);

// The name among `names` nearest to `key` by edit distance, letters
// compared without case ("" when `names` is empty); the first of equals.
std::string NearestName(const std::string& key, const std::vector<std::string>& names);

// A database failure of the control as a sentence for the person, or ""
// when `message` is none: a failing query by its id and the driver's own
// words (never "cannot connect", the connection was made), a connection that
// failed with the driver's words, and a provider that cannot be found with
// `providers`, the ones that can. `database` names the database as given.
std::string ExplainDatabaseFailure(const std::string& message, const std::string& database,
                                   const std::string& provider, const std::string& providers);

// A flag's value as a person writes it: "true", "1" or "yes" is on,
// "false", "0" or "no" off, in any case; any other text is neither.
enum class FlagText { On, Off, Neither };
FlagText ReadFlagText(const std::string& value);

} // namespace host_cli
