# Dropped engine answers that are being mended on other branches, in folders this branch does
# not own: warned about, not refused, until those branches land. Each line goes with its mend;
# the file goes once both lists are empty.
set(tolvenix_pending_drop_sources
    patients/ui/images/image_collection_view.cpp
    patients/ui/mail/email_form.cpp
    patients/ui/mail/mail_form.cpp
    billing/ui/fees/fee_list.cpp
    schedule/ui/schedule_form_tasks.cpp
    schedule/ui/tasks/task_form.cpp
    templates/report_definition.cpp
    templates/report_definition_store.cpp
    templates/statements/statement_print.cpp
    templates/temp_sort_order.cpp
    templates/template_reader.cpp
    templates/ui/claims/insurance_labels.cpp)
list(TRANSFORM tolvenix_pending_drop_sources PREPEND ${CMAKE_SOURCE_DIR}/src/)
set_source_files_properties(${tolvenix_pending_drop_sources} DIRECTORY ${CMAKE_SOURCE_DIR}/src
                            PROPERTIES COMPILE_OPTIONS -Wno-error=unused-result)

set(tolvenix_pending_drop_targets patients_tests billing_tests schedule_tests templates_tests
                                  backup_tests)
get_property(bench_targets DIRECTORY ${CMAKE_SOURCE_DIR}/bench PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS tolvenix_pending_drop_targets bench_targets)
  target_compile_options(${target} PRIVATE -Wno-error=unused-result)
endforeach()
