kt_add_test(test_ede_file ${CMAKE_CURRENT_LIST_DIR}/test_ede_file.cpp)
kt_add_test(test_bacnet_access_file ${CMAKE_CURRENT_LIST_DIR}/test_bacnet_access_file.cpp)
add_dependencies(test_bacnet_access_file kt40318-cli)
kt_add_test(test_bacnet_windows ${CMAKE_CURRENT_LIST_DIR}/test_bacnet_windows.cpp GUI)
