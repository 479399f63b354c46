# What the OpenDocument checkers print alike of a package: its first entry
# (name, compression, extra field length, text) and every entry in order.
import zipfile


def print_package_facts(path):
    with zipfile.ZipFile(path) as package:
        first = package.infolist()[0]
        print("first", first.filename, first.compress_type, len(first.extra),
              package.read(first).decode("ascii"))
        for info in package.infolist():
            print("entry", info.filename)
