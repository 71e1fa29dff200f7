kt_add_test(test_modbus_access_file ${CMAKE_CURRENT_LIST_DIR}/test_modbus_access_file.cpp)
kt_add_test(test_modbus_access_windows ${CMAKE_CURRENT_LIST_DIR}/test_modbus_access_windows.cpp GUI)
kt_add_test(test_modbus_cli ${CMAKE_CURRENT_LIST_DIR}/test_modbus_cli.cpp)
add_dependencies(test_modbus_cli kt40318-cli)
