#!/usr/bin/env python3
"""Tests of tools/check-class-maps.py: the scan finds the members a file defines however the
definition is written, and the check fails with a message naming the class, the header and
the files when a map omits a file or lists a stale one."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "check-class-maps.py")
spec = importlib.util.spec_from_file_location("check_class_maps", SCRIPT)
maps = importlib.util.module_from_spec(spec)
spec.loader.exec_module(maps)

HEADER = """
namespace app::model {
class Outer {
public:
    struct Nested { void run(); };
    void a();
    static int s_count;
};
template<typename T> class Box { void put(T); };
namespace helpers { void free(); }
}
namespace other { class Outer { void a(); }; }
"""


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(textwrap.dedent(text))


def scanned(cpp):
    """{qualified class: True} of the classes whose members the one source defines."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {"src/model.h": HEADER, "src/model.cpp": cpp})
        files_of, _, errors = maps.scan(root)
    assert not errors, errors
    return sorted("::".join(ns + path) for ns, path in files_of)


class ScanTests(unittest.TestCase):
    def test_definitions_are_found_however_they_are_written(self):
        cases = [
            ("inside the namespace", """
                namespace app::model {
                void Outer::a() {}
                }""", ["app::model::Outer"]),
            ("using namespace at file scope", """
                using namespace app::model;
                void Outer::a() {}""", ["app::model::Outer"]),
            ("fully qualified", """
                void app::model::Outer::a() {}""", ["app::model::Outer"]),
            ("same name in another namespace", """
                namespace other {
                void Outer::a() {}
                }""", ["other::Outer"]),
            ("constructor with braced and call initializers", """
                namespace app::model {
                Outer::Outer(int x) : m_a{ x }, m_b(helpers::make(x)), Base::Part(1) { if (x) { g(); } }
                }""", ["app::model::Outer"]),
            ("destructor and operators", """
                namespace app::model {
                Outer::~Outer() = default;
                bool Outer::operator<(const Outer& o) const { return true; }
                void Outer::operator()(int) {}
                Outer::operator bool() const { return true; }
                }""", ["app::model::Outer"]),
            ("qualified return type of a nested class member", """
                namespace app::model {
                Outer::Nested* Outer::Nested::run() { return nullptr; }
                }""", ["app::model::Outer::Nested"]),
            ("static data", """
                namespace app::model {
                int Outer::s_count = 0;
                }""", ["app::model::Outer"]),
            ("template class", """
                namespace app::model {
                template<typename T> void Box<T>::put(T) {}
                }""", ["app::model::Box"]),
            ("macro without semicolon before the definition", """
                namespace app::model {
                REGISTER_THING(Outer)
                void Outer::a() {}
                }""", ["app::model::Outer"]),
            ("free function of a namespace is no class member", """
                namespace app::model {
                void helpers::free() {}
                }""", []),
            ("function of a namespace named by an alias", """
                namespace h = app::model::helpers;
                void h::free() {}""", []),
            ("calls and initializers at namespace scope define nothing", """
                namespace app::model {
                static int x = Outer::count();
                static auto f = [](int) { return Outer::make(); };
                static const char* s = "Outer::a() {";
                static const char c = '{';
                // void Outer::a() {}
                /* void Outer::a() { */
                }""", []),
            ("bodies are not scanned", """
                namespace app::model {
                void Outer::a()
                {
                    auto l = [] { return Outer::Nested::run(); };
                    const char* r = R"(})";
                }
                }""", ["app::model::Outer"]),
        ]
        for label, cpp, expected in cases:
            with self.subTest(label):
                self.assertEqual(scanned(cpp), expected)


MAPPED_HEADER = """
namespace app {
// The model.
// Map of Model (files under src/):
//   model.cpp        construction
//   model_b.cpp      b
//                    (continued)
//   model_c.cpp      c
//   model_d.cpp      d
//   model_e.cpp      e
class Model { void a(); void b(); void c(); void d(); void e(); };
}
"""


def member_file(name):
    return f"namespace app {{\nvoid Model::{name}() {{}}\n}}\n"


class MapCheckTests(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            r = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return r.returncode, r.stderr

    def test_map_check(self):
        sources = {f"src/model{suffix}.cpp": member_file(m)
                   for suffix, m in [("", "a"), ("_b", "b"), ("_c", "c"), ("_d", "d"), ("_e", "e")]}
        unmapped = dict(sources, **{"src/model.h": MAPPED_HEADER.replace("Map of", "Notes on")})
        cases = [
            ("an exact map passes", dict(sources, **{"src/model.h": MAPPED_HEADER}), 0, []),
            ("an omitted file fails", dict(sources, **{
                "src/model.h": MAPPED_HEADER.replace("//   model_c.cpp      c\n", "")}),
             1, ["Model (src/model.h)", "omits", "model_c.cpp"]),
            ("a listed file that defines nothing fails", dict(sources, **{
                "src/model.h": MAPPED_HEADER, "src/model_e.cpp": "namespace app {}\n"}),
             1, ["Model (src/model.h)", "define no member", "model_e.cpp"]),
            ("more than four files and no map fails", unmapped,
             1, ["Model (src/model.h)", "no map", "//   model_e.cpp"]),
            ("four files need no map",
             {k: v for k, v in unmapped.items() if k != "src/model_e.cpp"}, 0, []),
            ("a map of a class the header does not declare fails", dict(sources, **{
                "src/model.h": MAPPED_HEADER, "src/other.h": "// Map of Gone (files under src/):\n"}),
             1, ["src/other.h", "Gone"]),
        ]
        for label, files, code, words in cases:
            with self.subTest(label):
                rc, err = self.run_check(files)
                self.assertEqual(rc, code, err)
                for w in words:
                    self.assertIn(w, err)


if __name__ == "__main__":
    unittest.main()
