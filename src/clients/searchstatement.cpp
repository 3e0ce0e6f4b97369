/*
 * Reruns a query under a new statement, binding every named parameter between setSql and open.
 */
#include "searchstatement.h"

#include "data/dataset.h"

void openSearch(Dataset &query, const SearchStatement &search)
{
    query.close();
    query.setSql(search.sql);
    for (auto it = search.params.begin(); it != search.params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
}
