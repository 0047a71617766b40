/*
 * Supplies the fixed content of the intro as constant tables: the attendees, the credits, and the
 * photos with their captions. The cover section walks the photo paths while the music already
 * plays, and the captions are wrapped for the gallery once the photos are in. The two photo tables
 * are parallel, tied only by position, so an entry is added, moved or removed in both together.
 * Namespace-scope constants stay local to their source unless an extern declaration comes first,
 * so the header has to be included above the definitions.
 */
#include "app/PartyData.h"

namespace Morvu {

// The timeline's sprite array is sized by the same AttendeeCount, and loadSprites puts picture
// number i into slot i - 1, so a new row also calls for one more numbered sprite picture. The
// outer braces belong to std::array and the inner ones to the array it wraps; rows that are braced
// themselves need both pairs.
const std::array<Attendee, AttendeeCount> attendees{{
    {"Nerisa", 361},
    {"Balduro", 356},
    {"Quiona", 358},
    {"Tesmira", 352},
    {"Orlena", 360},
    {"Pim", 374},
    {"Zaskia", 360},
    {"Lurco", 364},
    {"Ifara", 369},
    {"Tox", 372},
    {"Merva", 362},
    {"Gaudin", 359},
    {"Tiko", 369},
    {"Vek", 372},
    {"Sabro", 363},
    {"Rodalvio", 351},
    {"Axo", 372},
    {"Nuli", 373},
    {"Farvon", 358},
}};

// The names are separate strings that repeat attendees' names, so a spelling changed in one table
// has to be changed in the other as well. Each label carries its own colon.
const std::array<Credit, CreditCount> credits{{
    {"Code:", "Balduro"},
    {"Gfx:", "Zaskia"},
    {"Scenes:", "Tesmira"},
    {"Photos:", "Rodalvio"},
    {"Design:", "Nerisa"},
    {"Muzak:", "Gaudin"},
}};

// loadPhotos decodes entry i into photos_[i], so the order here is the order of the gallery's
// slots. Entry 0 is decoded even after an Escape, while later ones are skipped once Escape is
// read. A list shorter than PhotoCount still compiles and leaves null paths at its end; a longer
// one does not compile.
const std::array<const char*, PhotoCount> photoFiles{
    "Photos/balduro_y_nerisa.jpg",
    "Photos/tesmira_montando.jpg",
    "Photos/cables_de_tox.jpg",
    "Photos/pim_y_orlena.jpg",
    "Photos/zaskia_en_pantalla.jpg",
    "Photos/vek_zzz.jpg",
    "Photos/lurco_e_ifara.jpg",
    "Photos/merva_codeando.jpg",
    "Photos/gaudin_y_sus_altavoces.jpg",
    "Photos/tiko_fila_dos.jpg",
    "Photos/sabro_y_rodalvio.jpg",
    "Photos/axo_y_nuli.jpg",
    "Photos/farvon_escenario.jpg",
    "Photos/quiona_y_la_pizza.jpg",
    "Photos/la_sala_de_tesmira.jpg",
    "Photos/nerisa_y_zaskia.jpg",
    "Photos/balduro_dormido.jpg",
    "Photos/pim_en_la_compo.jpg",
    "Photos/ifara_y_merva.jpg",
    "Photos/tox_y_gaudin_amanecer.jpg",
    "Photos/vek_y_axo.jpg",
    "Photos/orlena_al_micro.jpg",
    "Photos/nuli_y_sus_luces.jpg",
    "Photos/sabro_tiko_y_lurco.jpg",
    "Photos/rodalvio_desde_arriba.jpg",
    "Photos/farvon_y_quiona.jpg",
    "Photos/merva_y_los_cables.jpg",
    "Photos/gaudin_premiado.jpg",
    "Photos/la_fila_de_nerisa.jpg",
    "Photos/adios_de_farvon.jpg",
};

// Neighbouring literals join into one caption, so only the commas separate entries. Without the
// comma after "Zzzzz", entry 5 would swallow the next caption, the later ones would each move up
// one place, and entry 29 would be null, all without a compile error. The space between two pieces
// must stand at the end of one or the start of the next, or words run together. Each caption, once
// wrapped, has to fit a buffer of CaptionSlotSize chars; the window shows three lines and the rest
// is reached by scrolling.
const std::array<const char*, PhotoCount> photoCaptions{
    // 0
    "Balduro y Nerisa nada mas llegar: limpios, descansados y con cara de "
    "buena gente. Todavia no sabian que les esperaban tres dias sin dormir.",
    // 1
    "Las siete de la tarde y la sala medio vacia. Tesmira ya tiene el "
    "equipo montado y anda buscando un enchufe libre para la tostadora.",
    // 2
    "El nudo de cables de Tox. Nadie sabe donde empieza ni donde acaba, "
    "pero funciona, asi que aqui no se toca nada.",
    // 3
    "Pim y Orlena en la fila tres, compartiendo regleta, pizza y un monitor"
    " que pesa mas que los dos juntos.",
    // 4
    "Compo de graficos: el dibujo de Zaskia en pantalla grande y toda la "
    "sala en silencio. Cuando por fin salio el ultimo pixel se oyeron los "
    "aplausos desde la calle. Zaskia dice que no estaba nerviosa, pero le "
    "temblaban un poco las dos manos.",
    // 5
    "Zzzzz",
    // 6
    "Lurco e Ifara a las tres de la madrugada, convencidos de que su intro "
    "estara lista para la compo. Spoiler: no lo estuvo.",
    // 7
    "Merva codeando a toda maquina. Dice que el efecto ya casi esta y que "
    "solo falta arreglar un par de cosillas. Lleva diciendo lo mismo desde "
    "el viernes.",
    // 8
    "Gaudin probando su modulo nuevo con los altavoces a tope. Media fila "
    "bailando sin darse cuenta y la otra media pidiendo cascos.",
    // 9
    "Tiko en la fila dos. Lleva asi desde ayer.",
    // 10
    "Rodalvio, el fotografo oficial, saliendo en una foto por una vez en la"
    " vida: Sabro le ha quitado la camara y no se la piensa devolver.",
    // 11
    "Axo y Nuli intercambiando disquetes como en los viejos tiempos. Que "
    "alguien les explique lo que es la red, porfa.",
    // 12
    "Farvon en el escenario entregando los premios. El microfono no "
    "funcionaba, asi que tuvo que gritarlo todo. Se le oyo perfectamente.",
    // 13
    "Llego la pizza! Quiona organizo el pedido: veinte familiares, una "
    "hawaiana para Tox y ni una sola servilleta.",
    // 14
    "La sala a las cuatro de la madrugada. Solo se oye el zumbido de los "
    "ventiladores y a Tesmira tecleando al fondo.",
    // 15
    "Nerisa y Zaskia mostrando su demo a todo el que pasa por delante. Ha "
    "pasado mucha gente. Algunos, dos veces.",
    // 16
    "Balduro probando el teclado como almohada. Funciona.",
    // 17
    "La demo de Pim en la pantalla grande: tres minutos de tunel, plasma y "
    "scroller, y un final que hizo gritar a toda la sala.",
    // 18
    "Ifara y Merva en plena guerra de bandas de la fila cuatro. Gana quien "
    "ponga la musica mas alta.",
    // 19
    "Amanece. Tox y Gaudin siguen ahi, pero ya no recuerdan muy bien por "
    "que.",
    // 20
    "Vek y Axo, recien levantados, acaban de descubrir que el cafe se "
    "termino a las cinco.",
    // 21
    "Orlena presentando la compo de musica. Ocho temas, un solo altavoz "
    "vivo y mucho amor.",
    // 22
    "El ordenador de Nuli tiene mas luces que la feria del pueblo. Se ve "
    "desde el aparcamiento.",
    // 23
    "Sabro, Tiko y Lurco, el equipo de la fila uno, posando para la "
    "posteridad. Ninguno ha dormido y se nota.",
    // 24
    "Rodalvio se subio a la escalera para sacar la foto de la sala entera. "
    "Si buscais bien, salimos todos.",
    // 25
    "Farvon y Quiona jurando que para la proxima edicion traen una demo "
    "terminada de casa.",
    // 26
    "Los cables de Merva despues de la tercera mudanza de mesa. Esto ya es "
    "arte moderno.",
    // 27
    "Gaudin recogiendo el premio de la compo de musica. Primer puesto y una"
    " ovacion de dos minutos!",
    // 28
    "La fila de Nerisa a media tarde, cuando todavia habia sitio para las "
    "piernas debajo de las mesas.",
    // 29
    "Farvon, Nuli, Axo y Quiona despidiendose hasta la proxima. Gracias a "
    "todos por venir!",
};

} // namespace Morvu
