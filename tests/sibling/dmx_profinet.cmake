kt_add_test(test_dmx_default_values ${CMAKE_CURRENT_LIST_DIR}/test_dmx_default_values.cpp GUI)
kt_add_test(test_gsdml ${CMAKE_CURRENT_LIST_DIR}/test_gsdml.cpp GUI)
add_dependencies(test_gsdml kt40318-cli)
