kt_add_test(test_snmp_trap_file ${CMAKE_CURRENT_LIST_DIR}/test_snmp_trap_file.cpp)
kt_add_test(test_snmp_mib ${CMAKE_CURRENT_LIST_DIR}/test_snmp_mib.cpp)
