// The _tesk module: its definition, its one execution step and the exported
// initialisation function. What the module holds is made elsewhere (classes,
// exceptions, module functions); this file only puts it together in order.
#include "binding.h"
#include "exceptions.h"
#include "index_builder_class.h"
#include "index_class.h"
#include "module_functions.h"
#include "result_class.h"

namespace tesk::py {
namespace {

template <typename T>
Result<Ref> as_object(Result<T*> object) {
  if (!object.ok()) return std::move(object).take_error();
  return Ref::borrow(reinterpret_cast<PyObject*>(object.value()));
}

// A function bound to `module`, with the module's name as its __module__.
Result<Ref> module_function(PyObject* module, PyMethodDef* def) {
  TESK_PY_ASSIGN_OR_RETURN(Ref name, checked(PyModule_GetNameObject(module)));
  return checked(PyCFunction_NewEx(def, module, name.get()));
}

Status add_everything(PyObject* module) {
  if (!PyModule_Check(module)) return type_mismatch(module, "module");
  TESK_PY_RETURN_IF_ERROR(add_to_module(module, "__version__", new_str(TESK_VERSION)));
  TESK_PY_RETURN_IF_ERROR(add_to_module(module, "IndexBuilder", as_object(index_builder_class())));
  TESK_PY_RETURN_IF_ERROR(add_to_module(module, "Index", as_object(index_class())));
  TESK_PY_RETURN_IF_ERROR(add_to_module(module, "Result", as_object(result_class())));
  TESK_PY_RETURN_IF_ERROR(add_to_module(module, "QueryError", as_object(query_error_class())));
  TESK_PY_RETURN_IF_ERROR(add_to_module(module, "FormatError", as_object(format_error_class())));
  for (PyMethodDef* def : {&languages_def, &tokenize_def, &normalize_def, &index_language_def}) {
    TESK_PY_RETURN_IF_ERROR(add_to_module(module, def->ml_name, module_function(module, def)));
  }
  return ok_status();
}

int module_exec(PyObject* module) noexcept {
  return guard_status([module] { return add_everything(module); });
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
#if PY_VERSION_HEX >= 0x030C0000
    // The class and exception objects are made once per process and shared
    // by every module object, so they must not cross interpreters.
    {Py_mod_multiple_interpreters, Py_MOD_MULTIPLE_INTERPRETERS_NOT_SUPPORTED},
#endif
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_tesk",
    "Native extension module. Import from `tesk`, not from here.",
    0,  // no per-module state
    nullptr,  // no module-level method table: functions are added by module_exec
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace tesk::py

PyMODINIT_FUNC PyInit__tesk(void) { return PyModuleDef_Init(&tesk::py::module_def); }
