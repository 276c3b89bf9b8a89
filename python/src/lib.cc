// The _tesk extension module (start-up only, for now).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

int module_exec(PyObject* module) {
  if (PyModule_AddStringConstant(module, "__version__", "0.3.0") < 0) return -1;
  PyObject* all = Py_BuildValue("[s]", "__version__");
  if (all == nullptr) return -1;
  int rc = PyModule_AddObjectRef(module, "__all__", all);
  Py_DECREF(all);
  return rc;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "_tesk", "Native extension module. Import from `tesk`, not from here.",
    0, nullptr, module_slots, nullptr, nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__tesk(void) { return PyModuleDef_Init(&module_def); }
